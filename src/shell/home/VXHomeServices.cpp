#include "shell/home/VXHomeServices.h"

#include "platform/core/AppContext.h"

VXHomeServices& VXHomeServices::shared()
{
    return *platform::AppContext::current().get<VXHomeServices>([] { return std::make_shared<VXHomeServices>(); });
}
