// Feeds arbitrary bytes to the readers of update keys and signatures: they must answer
// with a status, never crash or read out of bounds. Built with -DTIVORA_FUZZ=ON (see README).
#include "update/UpdatePublicKey.h"
#include "update/UpdateSignature.h"

#include <QByteArrayView>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const tivora::UpdateSignature signature = tivora::UpdateSignature::parse(input);
    if (signature.isValid() && signature.trustedComment().contains('\n'))
        __builtin_trap();
    (void)tivora::UpdatePublicKey::fromBase64(input);
    return 0;
}
