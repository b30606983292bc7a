// The SDK's C entry points and its one process-wide state: whether it is initialised, the folder
// of the word resources, the resources loaded so far and the open sessions. The SDK writes no log
// of its own, so the keys it is given never reach a log.
#include "hci_keyboard.h"

#include "KbConfig.h"
#include "KbRecogniser.h"
#include "KbWordPairs.h"
#include "KbWordResource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace {

const char* const kCapKey = "kb.local.recog";
const char* const kResourceSuffix = "kb_words.dat";
// Beside a keyed resource: the pinyin decoder's dictionary for its candidates.
const char* const kDecoderSuffix = "kb_decoder.dat";
// Beside a keyed resource: how often one word follows another, for ranking splits.
const char* const kPairsSuffix = "kb_pairs.dat";
// Counted over all prefixes together, not for each one.
const int kMaxSessions = 16;

static_assert(sizeof(void*) != 8 || sizeof(KB_RECOG_RESULT_ITEM) == 16, "a result item is 16 bytes");

// Threading: every member is guarded by lock; a recognition runs outside it on its own
// reference to the session's recogniser.
struct SdkState {
    std::mutex lock;
    bool initialised = false;
    bool keyboardInitialised = false;
    // Already mapped by targetFolder(), so file names are built from it directly.
    QString dataPath;
    // Keyed by resource prefix; only resources that loaded without error get in.
    std::map<QString, std::shared_ptr<const CKbWordResource>> resources;
    // Keyed by session id. Sessions of the same prefix point to the same recogniser.
    std::map<int, std::shared_ptr<const CKbRecogniser>> sessions;
    // One recogniser a prefix, shared by its sessions: making one builds its speller's trie or
    // opens its pinyin decoder.
    std::map<QString, std::shared_ptr<const CKbRecogniser>> recognisers;
};

SdkState& sdk()
{
    // A local static is built on the first call, and the language makes that one-time even when
    // several threads arrive together.
    static SdkState state;
    return state;
}

// Fixed target paths ("/etc/keyboard/") lie under HMI_ROOT_PREFIX on a desktop.
QString targetFolder(const std::string& fixedPath)
{
    const QString path = QString::fromStdString(fixedPath);
    const QString prefix = QString::fromLocal8Bit(qgetenv("HMI_ROOT_PREFIX"));
    // With HMI_ROOT_PREFIX set to /tmp/root, /etc/keyboard/ becomes /tmp/root/etc/keyboard/.
    // Relative paths, and all paths when the variable is unset or empty, stay as they are.
    return prefix.isEmpty() || !path.startsWith(QLatin1Char('/')) ? path : prefix + path;
}

bool isFolder(const std::string& fixedPath)
{
    return !fixedPath.empty() && QFileInfo(targetFolder(fixedPath)).isDir();
}

bool isHex(const std::string& text, size_t digits)
{
    // The span ends at a zero byte, so a text of the right length with a zero inside fails as
    // well.
    return text.size() == digits
           && std::strspn(text.c_str(), "0123456789abcdefABCDEF") == digits;
}

bool isCount(const std::string& text)
{
    // At most nine digits pass, so the largest value, 999999999, fits a 32-bit int. A sign or a
    // blank is refused.
    return !text.empty() && text.size() < 10 && std::strspn(text.c_str(), "0123456789") == text.size();
}

bool isServiceUrl(const std::string& text)
{
    // Looks at the form of the address only; nothing is contacted.
    const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
           && !url.host().isEmpty();
}

// Parses a configuration string that may hold only the given keys; with requireCapKey it must
// also name the one capability of this SDK.
HCI_ERR_CODE readConfig(const char* pszConfig, std::initializer_list<const char*> keys, bool requireCapKey,
                        CKbConfig& config)
{
    // The order decides which error the caller sees: a null or unparsable string first, then a key
    // outside the list, then a wrong capkey. Callers use the result directly as a condition, which
    // relies on HCI_ERR_NONE being zero.
    if (!pszConfig || !config.parse(pszConfig))
        return HCI_ERR_CONFIG_INVALID;
    if (!config.onlyKeys(keys))
        return HCI_ERR_CONFIG_UNSUPPORTED;
    if (requireCapKey && config.value("capkey") != kCapKey)
        return HCI_ERR_CAPKEY_NOT_SUPPORTED;
    return HCI_ERR_NONE;
}

// The caller must hold state.lock. The SDK is tested before the keyboard, so a caller that skipped
// both steps is told about hci_init first.
HCI_ERR_CODE keyboardReady(const SdkState& state)
{
    if (!state.initialised)
        return HCI_ERR_SYS_NOT_INIT;
    return state.keyboardInitialised ? HCI_ERR_NONE : HCI_ERR_KB_NOT_INIT;
}

// The resource of a prefix, loaded on first use and kept until hci_release. The prefix becomes
// part of a file name, so only letters, digits and '_' are accepted.
HCI_ERR_CODE resourceFor(SdkState& state, const std::string& prefix,
                         std::shared_ptr<const CKbWordResource>& resource)
{
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_]+$"));
    const QString name = QString::fromStdString(prefix);
    if (!plainName.match(name).hasMatch())
        return HCI_ERR_RESOURCE_MISSING;
    // The caller holds state.lock, so two sessions starting with the same prefix cannot both load
    // the file.
    const auto cached = state.resources.find(name);
    if (cached != state.resources.end()) {
        resource = cached->second;
        return HCI_ERR_NONE;
    }
    // The suffix is added directly to the prefix: en_ gives en_kb_words.dat in the data folder.
    QFile file(QDir(state.dataPath).filePath(name + QLatin1String(kResourceSuffix)));
    if (!file.open(QIODevice::ReadOnly))
        return HCI_ERR_RESOURCE_MISSING;
    auto loaded = std::make_shared<CKbWordResource>();
    if (!loaded->load(file.readAll()))
        return HCI_ERR_RESOURCE_INVALID;
    // Stored only after a successful load. A missing or damaged file leaves no trace here, so the
    // next session start reads the file again.
    state.resources[name] = loaded;
    resource = loaded;
    return HCI_ERR_NONE;
}

char* copyString(const QByteArray& text)
{
    // Uses malloc because hci_kb_free_recog_result() releases the strings with free. The extra
    // byte takes the zero that QByteArray keeps after its data. The result is null when memory
    // runs out.
    char* copy = static_cast<char*>(std::malloc(size_t(text.size()) + 1));
    if (copy)
        std::memcpy(copy, text.constData(), size_t(text.size()) + 1);
    return copy;
}

} // namespace

extern "C" {

HCI_ERR_CODE hci_init(const char* pszConfig)
{
    SdkState& state = sdk();
    std::lock_guard<std::mutex> guard(state.lock);
    // A second call does not replace the settings; hci_release() has to come first.
    if (state.initialised)
        return HCI_ERR_SYS_ALREADY_INIT;
    CKbConfig config;
    // The values are checked and then dropped: none of them is kept in SdkState. The flag is set
    // after the last check, so a refused configuration leaves the SDK uninitialised and the call
    // can be repeated.
    if (const HCI_ERR_CODE read = readConfig(pszConfig, {"developerKey", "appKey", "cloudUrl", "authPath",
                                                         "logFileSize", "logLevel", "logFilePath", "logFileCount"},
                                             false, config))
        return read;
    // Both keys are tested for their length and digits only.
    if (!isHex(config.value("developerKey"), 32))
        return HCI_ERR_DEVELOPER_KEY_INVALID;
    if (!isHex(config.value("appKey"), 8))
        return HCI_ERR_APP_KEY_INVALID;
    if (!isServiceUrl(config.value("cloudUrl")))
        return HCI_ERR_CLOUD_URL_INVALID;
    if (!isFolder(config.value("authPath")))
        return HCI_ERR_PATH_INVALID;
    // These three may be left out, but must be plain counts when given. logFilePath is accepted
    // without a check of its value.
    for (const char* count : {"logFileSize", "logLevel", "logFileCount"}) {
        if (config.has(count) && !isCount(config.value(count)))
            return HCI_ERR_CONFIG_INVALID;
    }
    state.initialised = true;
    return HCI_ERR_NONE;
}

HCI_ERR_CODE hci_release(void)
{
    SdkState& state = sdk();
    std::lock_guard<std::mutex> guard(state.lock);
    if (!state.initialised)
        return HCI_ERR_SYS_NOT_INIT;
    // Only the references held here are dropped. A recognition already running has its own and
    // finishes normally, and result lists handed out earlier still have to be freed by the caller.
    state.sessions.clear();
    state.recognisers.clear();
    state.resources.clear();
    state.dataPath.clear();
    // Both flags go, so hci_kb_init() is needed again after the next hci_init().
    state.keyboardInitialised = false;
    state.initialised = false;
    return HCI_ERR_NONE;
}

const char* hci_get_error_info(HCI_ERR_CODE errCode)
{
    // The texts are string literals: the caller must not free them, and they stay valid after
    // hci_release(). The call takes no lock and works before hci_init().
    switch (errCode) {
    case HCI_ERR_NONE: return "no error";
    case HCI_ERR_PARAM_INVALID: return "invalid parameter: a null pointer or a malformed record";
    case HCI_ERR_CONFIG_INVALID: return "invalid configuration string";
    case HCI_ERR_CONFIG_UNSUPPORTED: return "configuration holds a key or value that is not supported";
    case HCI_ERR_DEVELOPER_KEY_INVALID: return "developer key missing or not 32 hexadecimal digits";
    case HCI_ERR_APP_KEY_INVALID: return "application key missing or not 8 hexadecimal digits";
    case HCI_ERR_CLOUD_URL_INVALID: return "cloud service address missing or not an http(s) URL";
    case HCI_ERR_PATH_INVALID: return "authorisation or data folder missing";
    case HCI_ERR_SYS_NOT_INIT: return "SDK not initialised";
    case HCI_ERR_SYS_ALREADY_INIT: return "SDK already initialised";
    case HCI_ERR_CAPKEY_NOT_SUPPORTED: return "capability not supported";
    case HCI_ERR_KB_NOT_INIT: return "keyboard capability not initialised";
    case HCI_ERR_KB_ALREADY_INIT: return "keyboard capability already initialised";
    case HCI_ERR_RESOURCE_MISSING: return "no word resource for this resource prefix";
    case HCI_ERR_RESOURCE_INVALID: return "word resource damaged";
    case HCI_ERR_SESSION_INVALID: return "no open session with this id";
    case HCI_ERR_TOO_MANY_SESSIONS: return "too many open sessions";
    case HCI_ERR_OUT_OF_MEMORY: return "out of memory";
    }
    return "unknown error code";
}

HCI_ERR_CODE hci_kb_init(const char* pszConfig)
{
    SdkState& state = sdk();
    std::lock_guard<std::mutex> guard(state.lock);
    if (!state.initialised)
        return HCI_ERR_SYS_NOT_INIT;
    // Only hci_release() clears this flag, so changing the data folder means releasing the whole
    // SDK and starting again.
    if (state.keyboardInitialised)
        return HCI_ERR_KB_ALREADY_INIT;
    CKbConfig config;
    if (const HCI_ERR_CODE read = readConfig(pszConfig, {"capkey", "datapath"}, true, config))
        return read;
    if (!isFolder(config.value("datapath")))
        return HCI_ERR_PATH_INVALID;
    // Stored in its mapped form, the same one isFolder() has just tested.
    state.dataPath = targetFolder(config.value("datapath"));
    state.keyboardInitialised = true;
    return HCI_ERR_NONE;
}

HCI_ERR_CODE hci_kb_session_start(const char* pszConfig, int* pnSessionId)
{
    SdkState& state = sdk();
    // Held to the end of the call, file loading included, so the first session of a prefix makes
    // other SDK calls that need the lock wait. On an error *pnSessionId is left unwritten.
    std::lock_guard<std::mutex> guard(state.lock);
    if (const HCI_ERR_CODE ready = keyboardReady(state))
        return ready;
    if (!pnSessionId)
        return HCI_ERR_PARAM_INVALID;
    CKbConfig config;
    if (const HCI_ERR_CODE read = readConfig(pszConfig, {"capkey", "resPrefix"}, true, config))
        return read;
    // Tested before the resource is fetched, so a refused session costs no loading.
    if (int(state.sessions.size()) >= kMaxSessions)
        return HCI_ERR_TOO_MANY_SESSIONS;
    std::shared_ptr<const CKbWordResource> resource;
    if (const HCI_ERR_CODE loaded = resourceFor(state, config.value("resPrefix"), resource))
        return loaded;
    // The lowest free id, from 1: ids stay small and a closed id is reused.
    int id = 1;
    // With 1, 2 and 3 open and 2 then stopped, the next session gets 2 and the one after it 4.
    while (state.sessions.count(id))
        ++id;
    const QString name = QString::fromStdString(config.value("resPrefix"));
    // The reference points into the map, where a new prefix starts as a null pointer, so the
    // assignment below also stores the recogniser for later sessions.
    std::shared_ptr<const CKbRecogniser>& recogniser = state.recognisers[name];
    if (!recogniser) {
        // Both stay null for a spelled resource, which needs neither file.
        std::shared_ptr<const CKbPinyinDecoder> decoder;
        std::shared_ptr<CKbWordPairs> pairs;
        if (resource->kind() == CKbWordResource::Kind::Keyed) {
            decoder = CKbPinyinDecoder::open(QDir(state.dataPath).filePath(name + QLatin1String(kDecoderSuffix)));
            // Missing or damaged, the splits are ranked by their words' counts alone.
            QFile file(QDir(state.dataPath).filePath(name + QLatin1String(kPairsSuffix)));
            // Reset on failure, so the recogniser gets a null pointer and not a table whose load
            // failed.
            pairs = std::make_shared<CKbWordPairs>();
            if (!file.open(QIODevice::ReadOnly) || !pairs->load(file.readAll()))
                pairs.reset();
        }
        recogniser =
            std::make_shared<const CKbRecogniser>(resource, decoder, CKbRecogniser::PinyinSource::Merged, pairs);
    }
    // The map shares ownership, so the recogniser outlives its last session and the next start
    // with this prefix is cheap.
    state.sessions[id] = recogniser;
    *pnSessionId = id;
    return HCI_ERR_NONE;
}

HCI_ERR_CODE hci_kb_session_stop(int nSessionId)
{
    SdkState& state = sdk();
    std::lock_guard<std::mutex> guard(state.lock);
    if (!state.initialised)
        return HCI_ERR_SYS_NOT_INIT;
    // Drops the session's reference only; recogniser and resource stay until hci_release(). An
    // unknown id, or one already stopped, erases nothing and is reported as invalid.
    return state.sessions.erase(nSessionId) ? HCI_ERR_NONE : HCI_ERR_SESSION_INVALID;
}

HCI_ERR_CODE hci_kb_recog(int nSessionId, const char* pszConfig, KB_RECOG_QUERY* psQuery,
                          KB_RECOG_RESULT* psResult)
{
    if (!psResult)
        return HCI_ERR_PARAM_INVALID;
    // Cleared before the other checks, so whatever error follows, the struct can be passed to
    // hci_kb_free_recog_result(). A list still held from an earlier call would be lost here; the
    // caller has to free it first.
    psResult->psResultItemList = nullptr;
    psResult->uiResultItemCount = 0;
    // A reserved field that is not zero makes the query malformed.
    if (!psQuery || !psQuery->pszQuery
        || std::any_of(std::begin(psQuery->uiReserved), std::end(psQuery->uiReserved),
                       [](unsigned int field) { return field != 0; }))
        return HCI_ERR_PARAM_INVALID;

    std::shared_ptr<const CKbRecogniser> recogniser;
    {
        SdkState& state = sdk();
        std::lock_guard<std::mutex> guard(state.lock);
        if (const HCI_ERR_CODE ready = keyboardReady(state))
            return ready;
        const auto session = state.sessions.find(nSessionId);
        if (session == state.sessions.end())
            return HCI_ERR_SESSION_INVALID;
        // Copying the pointer under the lock keeps the recogniser alive even if another thread
        // stops the session or releases the SDK during the recognition.
        recogniser = session->second;
    }

    CKbConfig config;
    // A null configuration is read as an empty string here, while the init and session calls
    // refuse it.
    if (const HCI_ERR_CODE read = readConfig(pszConfig ? pszConfig : "", {"inputmode"}, false, config))
        return read;
    const std::string mode = config.value("inputmode");
    CKbRecogniser::Casing casing = CKbRecogniser::Casing::Auto;
    // An empty mode means the same as auto; any other word is refused rather than ignored.
    if (mode == "upper")
        casing = CKbRecogniser::Casing::Upper;
    else if (mode == "lower")
        casing = CKbRecogniser::Casing::Lower;
    else if (!mode.empty() && mode != "auto")
        return HCI_ERR_CONFIG_UNSUPPORTED;

    const auto candidates = recogniser->recognise(QString::fromUtf8(psQuery->pszQuery), casing);
    // No candidates is a success with a null list and a count of zero, not an error.
    if (candidates.empty())
        return HCI_ERR_NONE;
    auto* items = static_cast<KB_RECOG_RESULT_ITEM*>(std::calloc(candidates.size(), sizeof(KB_RECOG_RESULT_ITEM)));
    if (!items)
        return HCI_ERR_OUT_OF_MEMORY;
    psResult->psResultItemList = items;
    for (const CKbRecogniser::Candidate& candidate : candidates) {
        // The count doubles as the write index and grows only once an item is complete. If the
        // third copy fails it is still 2, so the clean-up frees two strings and then the array.
        KB_RECOG_RESULT_ITEM& item = items[psResult->uiResultItemCount];
        item.pszResult = copyString(candidate.text.toUtf8());
        if (!item.pszResult) {
            hci_kb_free_recog_result(psResult);
            return HCI_ERR_OUT_OF_MEMORY;
        }
        item.uiScore = candidate.score;
        // The two flags are independent bits, so an item can carry both, one or neither.
        item.uiFlags = (candidate.exact ? unsigned(KB_RESULT_FLAG_EXACT) : 0u)
                       | (candidate.corrected ? unsigned(KB_RESULT_FLAG_CORRECTED) : 0u);
        ++psResult->uiResultItemCount;
    }
    return HCI_ERR_NONE;
}

HCI_ERR_CODE hci_kb_free_recog_result(KB_RECOG_RESULT* psResult)
{
    if (!psResult)
        return HCI_ERR_PARAM_INVALID;
    // The list is tested as well as the count, so an empty result passes through without being
    // read.
    for (unsigned int i = 0; psResult->psResultItemList && i < psResult->uiResultItemCount; ++i)
        std::free(psResult->psResultItemList[i].pszResult);
    std::free(psResult->psResultItemList);
    // Clearing the fields makes a second call on the same struct do nothing, since free accepts a
    // null pointer.
    psResult->psResultItemList = nullptr;
    psResult->uiResultItemCount = 0;
    return HCI_ERR_NONE;
}

} // extern "C"
