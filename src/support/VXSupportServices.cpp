/*
 * Builds a new bundle on each call: settings are read afresh, while business and images point at
 * shared objects the bundle does not own.
 */
#include "support/VXSupportServices.h"

#include "cloud/account/VXBusiness.h"
#include "cloud/http/VXNetworkManager.h"
#include "cloud/image/ImageLoader.h"

VXSupportServices VXSupportServices::shared()
{
    return VXSupportServices{VXNetworkManager::sessionManager(), &VXBusiness::shared(), &ImageLoader::shared(),
                             VXSupportSettings::fromServiceSettings()};
}
