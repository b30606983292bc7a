// The keyboard SDK's deployment file: whatever it holds, no value read from it can add a
// setting to the SDK's configuration string or cut it short.
#include "HciDeployment.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qputenv("HMI_LOG_LEVELS", "0"); // the malformed-line messages of every input
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CHciDeployment deployment =
        CHciDeployment::parse(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    for (const QByteArray* value : {&deployment.developerKey, &deployment.appKey, &deployment.cloudUrl}) {
        if (value->contains(',') || value->contains('\0') || value->contains('\n') || *value != value->trimmed())
            std::abort();
    }
    return 0;
}
