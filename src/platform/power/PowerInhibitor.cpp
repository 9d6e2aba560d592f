/*
 * Keeps the process's inhibitor in the current AppContext, passing a factory for the D-Bus one on
 * lookup.
 */
#include "platform/power/PowerInhibitor.h"

#include "platform/core/AppContext.h"
#include "platform/power/DBusPowerInhibitor.h"

namespace platform {

std::shared_ptr<PowerInhibitor> PowerInhibitor::shared()
{
    return AppContext::current().get<PowerInhibitor>([] { return std::make_shared<DBusPowerInhibitor>(); });
}

PowerInhibitor& PowerInhibitor::instance()
{
    // The temporary shared_ptr ends here, so the reference lasts only while another owner remains.
    return *shared();
}

void PowerInhibitor::setInstance(std::shared_ptr<PowerInhibitor> inhibitor)
{
    AppContext::current().set<PowerInhibitor>(std::move(inhibitor));
}

} // namespace platform
