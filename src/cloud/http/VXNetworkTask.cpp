#include "cloud/http/VXNetworkTask.h"

#include <QNetworkReply>

void VXNetworkTask::cancel()
{
    if (finished_ || cancelled_) {
        return;
    }
    cancelled_ = true;
    if (reply_) {
        reply_->abort();
    }
}
