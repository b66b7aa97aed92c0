// Feeds arbitrary bytes to the readers of update keys and signatures: they must answer
// with a status, never crash or read out of bounds. Built by hand with Clang, from the
// repository's root:
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fPIC -Ihost \
//     tests/fuzz/fuzz_updatesignature.cpp host/update/UpdatePublicKey.cpp \
//     host/update/UpdateSignature.cpp host/update/UpdateText.cpp \
//     $(pkg-config --cflags --libs Qt6Core) -o fuzz_updatesignature
//   ./fuzz_updatesignature -max_total_time=90 -max_len=4096 <corpus folder of .minisig files>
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
