/*
 * Finds the manifest path through the models table by the knob's type, and compares versions with
 * the manifest's first and the knob's second; swapping them would reverse the answer.
 */
#include "pages/control/ControlButtonCheckPolicy.h"

#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/strings/VXUtils.h"
#include "pages/control/ControlButtonModels.h"

QString ControlButtonCheckPolicy::manifestPath(const Subject& subject, bool testEnvironment) const
{
    return controlbutton::controlButtonModel(subject.type).manifest.path(testEnvironment);
}

bool ControlButtonCheckPolicy::decide(const VXUpgradeModel& manifest, const Subject& subject) const
{
    return VXUtils::versionIsBiger(manifest.kernel_version, currentVersion(subject));
}
