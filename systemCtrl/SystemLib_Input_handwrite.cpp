// The handwriting bridge of the input core: keeps the pad's ink, holds the engine's resource
// image, starts and stops the engine, and publishes its candidates and predictions as lists.
#include "SystemLib_Input.h"

#include <climits>
#include <new>
#include <sys/stat.h>
#include "HandWriteSeal.h"
#include "ListModel.h"
#include "SystemLog.h"
#include <syslog.h>

namespace {
// Relative to the working directory of the host process.
constexpr const char* kResourcePath = "../lib/quorvex/Quorvex.dat";
constexpr int kResultCodes = 8;
constexpr int kModeParam = 2;
constexpr unsigned kModeOneCharacter = 4096;
constexpr int kRangeParam = 0;
constexpr unsigned kRangeHmi = 0x8000030F;
constexpr int kLanguageVietnamese = 2;
constexpr int kLanguageRussian = 3;
constexpr int kSyslogPriority = LOG_LOCAL0 | LOG_ERR;
const iHCR_POINT_T kPenUp = {iHCR_PEN_UP, iHCR_PEN_UP};
} // namespace

int CSystemLib_Input::handWriteInit(long left, long right, long top, long bottom)
{
    if (handWriteDictInit() != 0)
        return -1;
    return handWriteAreaInit(left, right, top, bottom);
}

// The pad's area is accepted and not used: one character at a time, the engine needs none.
int CSystemLib_Input::handWriteAreaInit(long left, long right, long top, long bottom)
{
    Q_UNUSED(left);
    Q_UNUSED(right);
    Q_UNUSED(top);
    Q_UNUSED(bottom);
    return 0;
}

int CSystemLib_Input::handWriteDictInit()
{
    // A pad opened again without a release: the engine still reads the image in place, so it
    // is kept and only the settings are applied again.
    if (m_handWriteEngineUp) {
        SYS_LOG(HMI_LOG_HANDWRITE, "[input]handWriteInit: engine already initialised, resource kept\n");
        return handWriteEngineSettings();
    }
    long size = 0;
    char* buffer = handWriteLoadRes(kResourcePath, &size);
    if (!buffer)
        return -1;
    // The engine takes any image; a damaged one would give wrong candidates without a word, so
    // the builder's integrity section is checked first and a failing file is not used.
    std::string reason;
    if (!CHandWriteSeal::verify(buffer, size, &reason)) {
        SYS_LOG(HMI_LOG_ERROR, "[input]handWrite: resource %s refused: %s; handwriting gives no candidates\n",
                kResourcePath, reason.c_str());
        syslog(kSyslogPriority, "[hmi][handWrite] error: %s refused: %s\n", kResourcePath, reason.c_str());
        dropHandWriteRes();
        return -1;
    }
    const long ret = iHCR_Init(buffer, static_cast<int>(size));
    SYS_LOG(HMI_LOG_HANDWRITE, "[input]iHCR_Init() called!\n");
    if (ret != 0) {
        syslog(kSyslogPriority, "[hmi][handWrite] error: iHCR_Init ret = %ld\n", ret);
        return -1;
    }
    m_handWriteEngineUp = true;
    return handWriteEngineSettings();
}

unsigned CSystemLib_Input::handWriteRange(int language)
{
    if (language == kLanguageRussian)
        return kRangeHmi | iHCR_CATEGORY_CYRILLIC;
    if (language == kLanguageVietnamese)
        return kRangeHmi | iHCR_CATEGORY_VIETNAMESE;
    return kRangeHmi;
}

void CSystemLib_Input::setHandWriteLanguage(int language)
{
    const bool sameRange = handWriteRange(language) == handWriteRange(m_handWriteLanguage);
    m_handWriteLanguage = language;
    if (!m_handWriteEngineUp || sameRange)
        return;
    const long ret = iHCR_SetParam(kRangeParam, handWriteRange(language));
    SYS_LOG(HMI_LOG_END, "[input]iHCR_SetParam() called! paramName = %d\n", kRangeParam);
    if (ret != 0)
        syslog(kSyslogPriority, "[hmi][handWrite] error: iHCR_SetParam ret = %ld\n", ret);
}

// No user dictionary; one character at a time over the HMI's recognition range (with the
// letters of the UI's language). A refused parameter leaves the engine initialised on its
// defaults for the rest.
int CSystemLib_Input::handWriteEngineSettings()
{
    iHCR_LoadUserDict(nullptr, 0);
    SYS_LOG(HMI_LOG_HANDWRITE, "[input]iHCR_LoadUserDict() called!\n");
    long ret = iHCR_SetParam(kModeParam, kModeOneCharacter);
    SYS_LOG(HMI_LOG_END, "[input]iHCR_SetParam() called! paramName = %d, paramValue = %d\n", kModeParam,
            static_cast<int>(kModeOneCharacter));
    if (ret == 0) {
        ret = iHCR_SetParam(kRangeParam, handWriteRange(m_handWriteLanguage));
        SYS_LOG(HMI_LOG_END, "[input]iHCR_SetParam() called! paramName = %d\n", kRangeParam);
        if (ret == 0)
            return 0;
    }
    syslog(kSyslogPriority, "[hmi][handWrite] error: iHCR_SetParam ret = %ld\n", ret);
    return -1;
}

// Reads the whole file into m_resBuffer and keeps the file open until the release. Only called
// while the engine is not initialised, so the previous image may go.
char* CSystemLib_Input::handWriteLoadRes(const char* path, long* size)
{
    dropHandWriteRes();
    m_resFile = std::fopen(path, "rb");
    if (!m_resFile) {
        syslog(kSyslogPriority, "[hmi][handWrite] error:can't open %s\n", path);
        return nullptr;
    }
    // Only a regular file has a size to read (a folder opens too). The engine takes the size
    // as an int; a failed allocation or a short read leave no image rather than a partial one.
    // The size comes from fstat: a 32-bit long (the target) cannot tell a file over 2 GiB.
    struct stat info {};
    long long length = -1;
    if (fstat(fileno(m_resFile), &info) == 0 && S_ISREG(info.st_mode))
        length = static_cast<long long>(info.st_size);
    if (length >= 0 && length <= INT_MAX) {
        m_resBuffer = new (std::nothrow) char[length > 0 ? length : 1];
        if (m_resBuffer && std::fread(m_resBuffer, 1, static_cast<size_t>(length), m_resFile)
                               == static_cast<size_t>(length)) {
            *size = static_cast<long>(length);
            return m_resBuffer;
        }
    }
    syslog(kSyslogPriority, "[hmi][handWrite] error:can't read %s (size %lld)\n", path, length);
    dropHandWriteRes();
    return nullptr;
}

void CSystemLib_Input::dropHandWriteRes()
{
    delete[] m_resBuffer;
    m_resBuffer = nullptr;
    if (m_resFile) {
        std::fclose(m_resFile);
        m_resFile = nullptr;
    }
}

void CSystemLib_Input::addHandWritePoint(int x, int y, bool dragging)
{
    if (!dragging)
        m_handWritePoints.push_back(kPenUp);
    // Cut to 16 bits as the engine's points are: 70000 arrives as 4464.
    m_handWritePoints.push_back({static_cast<short>(x), static_cast<short>(y)});
}

void CSystemLib_Input::clearHandWritePoint()
{
    m_handWritePoints.clear();
}

void CSystemLib_Input::handWriteRecognize()
{
    // The leading separator is skipped and a closing one added, so the engine sees every
    // stroke ended by exactly one (-1, -1). It reads at most 1024 points of them.
    m_handWritePoints.push_back(kPenUp);
    unsigned short result[kResultCodes] = {};
    const size_t points = m_handWritePoints.size() - 1;
    const int count = points > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(points);
    const long ret = iHCR_Recognize(m_handWritePoints.data() + 1, count, result, kResultCodes);
    SYS_LOG(HMI_LOG_START, "[input]iHCR_Recognize() called! ret = %ld\n", ret);
    if (ret < 0)
        syslog(kSyslogPriority, "[hmi][handWrite] iHCR_Recognize failed.\n");
    m_handWritePoints.pop_back(); // more points may follow on the same ink
    setHandWriteAlternateList(result, ret);
}

// Both callers pass an array of kResultCodes codes; a larger count is not read past it.
void CSystemLib_Input::setHandWriteAlternateList(unsigned short* codes, long count)
{
    m_handWriteAlternateList->removeAll();
    for (long i = 0; i < count && i < kResultCodes; ++i)
        addListEntry(m_handWriteAlternateList, QString(QChar(codes[i])));
    emit inputListModeChanged(3);
}

void CSystemLib_Input::setSelectedHandWriteHanzi(QString& pcInputHanzi, QString pcInputTemp)
{
    unsigned short prediction[kResultCodes] = {};
    setKeyPress(pcInputTemp + pcInputHanzi, 0);
    m_handWritePredictList->removeAll();
    // Nothing chosen gives nothing to predict from: an empty list, still announced.
    long ret = 0;
    if (pcInputHanzi.isEmpty()) {
        SYS_LOG(HMI_LOG_ERROR, "[input]setSelectedHandWriteHanzi: no character chosen, no prediction\n");
    } else {
        const unsigned short context = pcInputHanzi.at(0).unicode();
        ret = iHCR_Predict(&context, 1, prediction, kResultCodes);
        SYS_LOG(HMI_LOG_START, "[input]iHCR_Predict() called! ret = %ld\n", ret);
    }
    for (long i = 0; i < ret && i < kResultCodes; ++i)
        addListEntry(m_handWritePredictList, QString(QChar(prediction[i])));
    emit inputListModeChanged(4);
}

void CSystemLib_Input::handWriteRelease()
{
    // The engine stops reading the image before it is freed; a second release finds neither.
    if (m_handWriteEngineUp) {
        iHCR_Exit();
        SYS_LOG(HMI_LOG_HANDWRITE, "[input]iHCR_Exit() called!\n");
        m_handWriteEngineUp = false;
    }
    dropHandWriteRes();
    m_handWritePoints.clear();
}
