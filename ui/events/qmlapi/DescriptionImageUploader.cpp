/*
 * Sends one image file to the events API upload; with no app context it returns an already
 * finished cancelled failure and sends nothing.
 */
#include "DescriptionImageUploader.h"

#include "AppContext.h"
#include "api/EventsApi.h"
#include "app/CoreServices.h"

#include <QFuture>

namespace tivora {

QFuture<ApiResult> DescriptionImageUploader::send(const MultipartPart &file, TransferProgress *progress)
{
    AppContext *context = AppContext::instance();
    if (!context)
        return QtFuture::makeReadyFuture(ApiResult::failure(ApiError::cancelled()));
    return EventsApi(context->core()->api()).uploadDescriptionImage(file, progress);
}

} // namespace tivora
