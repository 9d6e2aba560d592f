/*
 * Picks, at each call, between a member that was set and the application's shared object, and
 * keeps no result, so changing a member takes effect on the next call. Toast keys are localised
 * first and then take the same route as ready text.
 */
#include "account/legacy/VXLegacyAccountServices.h"

#include "cloud/account/VXBusiness.h"
#include "cloud/image/ImageDiskCache.h"
#include "cloud/user/VXDevicePersonInfo.h"
#include "foundation/language/VXLanguageManager.h"
#include "platform/core/UserDefaults.h"
#include "shell/app/AppDelegate.h"
#include "widgets/toast/VXToast.h"

VXBusiness& VXLegacyAccountServices::endpoints() const
{
    return business != nullptr ? *business : VXBusiness::shared();
}

VXDevicePersonInfo& VXLegacyAccountServices::user() const
{
    return personInfo ? personInfo() : VXDevicePersonInfo::sharedInstanced();
}

VXHomeController* VXLegacyAccountServices::home() const
{
    if (homeController) {
        // A nullptr from the callback is handed on as it is, without trying the main window, so
        // callers must expect nullptr from both branches.
        return homeController();
    }
    AppDelegate* delegate = AppDelegate::shared();
    return delegate != nullptr ? delegate->mainController() : nullptr;
}

void VXLegacyAccountServices::showToast(const char* key) const
{
    showToastText(VXLocalized(key));
}

void VXLegacyAccountServices::showToastText(const QString& text) const
{
    if (toast) {
        toast(text);
    } else {
        VXToast::sheetWithTitle(text);
    }
}

void VXLegacyAccountServices::choose(QWidget* parent, const VXOpenPanel::Options& options,
                                     VXOpenPanel::Completion completion) const
{
    if (chooseFile) {
        // Only one branch runs, so the completion is moved once.
        chooseFile(parent, options, std::move(completion));
    } else {
        VXOpenPanel::begin(parent, options, std::move(completion));
    }
}

VXImageSource VXLegacyAccountServices::pictures() const
{
    if (imageSource) {
        return imageSource;
    }
    // The lambda captures nothing, so it may outlive this struct; the cache is fetched at each
    // picture request.
    return [](const QString& url) { return ImageDiskCache::sharedCache().imageForURLString(url); };
}

platform::UserDefaults& VXLegacyAccountServices::userDefaults() const
{
    return defaults != nullptr ? *defaults : platform::UserDefaults::standard();
}
