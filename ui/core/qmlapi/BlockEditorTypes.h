#pragma once

#include "blocks/BlockEditorModel.h"

#include <QtQml/qqml.h>

namespace tivora {

// The block editor component creates its own model and binds `value` to it.
struct BlockEditorModelForeign {
    Q_GADGET
    QML_FOREIGN(tivora::BlockEditorModel)
    QML_NAMED_ELEMENT(BlockEditorModel)
};

} // namespace tivora
