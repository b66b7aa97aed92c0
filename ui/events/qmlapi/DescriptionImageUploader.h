#pragma once

#include "BlockImageUploader.h"

namespace tivora {

// Images of event descriptions go to the events resource's own upload.
class DescriptionImageUploader : public tivora::BlockImageUploader {
    Q_OBJECT
    QML_ELEMENT

public:
    using BlockImageUploader::BlockImageUploader;

protected:
    QFuture<ApiResult> send(const MultipartPart &file, TransferProgress *progress) override;
};

} // namespace tivora
