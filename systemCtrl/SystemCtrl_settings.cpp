// The HMI settings files: the construction read and the single-key writers, through the host's
// CHmiBackUp. Every access opens the file, reads or writes, and releases it at once.
#include "SystemCtrl.h"
#include <cstring>
#include "HmiBackUp.h"
#include "SystemLog.h"

namespace {
const char* const kSystemFile = "hmi_system.conf";
const char* const kDiagFile = "hmi_diag.conf";
const char* const kSettingFile = "hmi_setting.cfg";
const char* const kMiniFile = "hmi_mini_get_data.conf";
const char* const kSystemSection = "system";
// The mini HMI reads its mirror from a section named after the file.
const char* const kMiniSection = "hmi_mini_get_data.conf";
// The loops build the keys favoBtn0 to favoBtn7 from this count, and the default text below lists
// the same eight. All of them have to change together.
const int kFavouriteButtons = 8;
} // namespace

// The default texts are handed over with each open of their file. A key that is added to the read
// below belongs here too.
const char* const CSystemCtrl::system_def_content =
    "[system]\nm_language = 2\nm_UnReadMsgNum = 0\nfavoBtn0 = 0\nfavoBtn1 = 0\nfavoBtn2 = 0\nfavoBtn3 = 0\n"
    "favoBtn4 = 0\nfavoBtn5 = 0\nfavoBtn6 = 0\nfavoBtn7 = 0\ncarimg = 0\nm_aboxAutoOffTime = 0\n"
    "m_ipodCarplayFlag = 0\nm_mediaType = 0\n";
const char* const CSystemCtrl::diag_def_content =
    "[diag]\nm_mduUpdateFlag = 0\nm_tboxUpdateFlag = 0\nm_nAviSet = 0\nm_onlineESwitch =1\nm_vrSet = 1\n"
    "m_minisystemUpdateFlag = 0\nm_coreLogStatus = 0\nm_btStatus = 0\nm_iPodSwitchstate = 0\n";
const char* const CSystemCtrl::setting_def_content = "m_hourMode = 1\n ";
const char* const CSystemCtrl::hmi_mini_get_data_content =
    "[diag]\nm_mduUpdateFlag = 0\nm_minisystemUpdateFlag = 0\n";

// m_confInst is one handle shared by all methods here. Each block opens, checks, releases and sets
// it back to null before the next file is opened; without that a failed open could leave a stale
// handle that looks valid. If a file does not open, its members keep the values they had.
void CSystemCtrl::getFileData()
{
    // The zeros stand in for a file that does not open, so the list still gets its eight entries.
    int favourites[kFavouriteButtons] = {0, 0, 0, 0, 0, 0, 0, 0};
    CHmiBackUp::openConfigFile(&m_confInst, kSystemFile, system_def_content);
    if (m_confInst) {
        CHmiBackUp::getIntegerValue(m_confInst, kSystemSection, "m_language", &m_language);
        CHmiBackUp::getIntegerValue(m_confInst, kSystemSection, "m_UnReadMsgNum", &m_UnReadMsgNum);
        for (int i = 0; i < kFavouriteButtons; ++i) {
            // The key is held in a named variable because constData() points into it and must stay
            // valid during the call.
            const QByteArray key = QByteArray("favoBtn") + QByteArray::number(i);
            CHmiBackUp::getIntegerValue(m_confInst, kSystemSection, key.constData(), &favourites[i]);
        }
        CHmiBackUp::getIntegerValue(m_confInst, kSystemSection, "carimg", &m_carimgState);
        CHmiBackUp::getIntegerValue(m_confInst, kSystemSection, "m_aboxAutoOffTime", &m_aboxAutoOffTime);
        CHmiBackUp::getIntegerValue(m_confInst, kSystemSection, "m_ipodCarplayFlag", &m_ipodCarplayFlag);
        CHmiBackUp::ConfigFileRelease(m_confInst);
        m_confInst = nullptr;
    }
    // Values are appended and not replaced: a second call would turn a list of eight into one of
    // sixteen. This read is meant to run once, on an empty list.
    for (int value : favourites)
        m_favoList.append(QString::number(value));

    CHmiBackUp::openConfigFile(&m_confInst, kDiagFile, diag_def_content);
    if (m_confInst) {
        CHmiBackUp::getIntegerValue(m_confInst, "diag", "m_mduUpdateFlag", &m_mduUpdateFlag);
        CHmiBackUp::getIntegerValue(m_confInst, "diag", "m_minisystemUpdateFlag", &m_minisystemUpdateFlag);
        CHmiBackUp::ConfigFileRelease(m_confInst);
        m_confInst = nullptr;
    }

    CHmiBackUp::openConfigFile(&m_confInst, kSettingFile, setting_def_content);
    if (m_confInst) {
        CHmiBackUp::getIntegerValue(m_confInst, "setup", "m_hourMode", &m_hourMode);
        CHmiBackUp::ConfigFileRelease(m_confInst);
        m_confInst = nullptr;
    }

    // Has to come after the system file was read, because it derives the screen-off switch and
    // time from m_aboxAutoOffTime.
    autoShutScreenDateInit();
}

// Entry for writers that pass the key by name. A null or empty name is refused here;
// writeSystemKey() itself does not check.
void CSystemCtrl::setFileData(const char* name, int value)
{
    if (!name || !*name) {
        SYS_LOG(HMI_LOG_ERROR, "setFileData: no key name \n");
        return;
    }
    writeSystemKey(name, value);
    // Only the language is mirrored. writeSystemKey() has already released the shared handle, so
    // the second file can be opened with it.
    if (std::strcmp(name, "m_language") != 0)
        return;
    CHmiBackUp::openConfigFile(&m_confInst, kMiniFile, hmi_mini_get_data_content);
    if (m_confInst) {
        CHmiBackUp::setIntegerValue(m_confInst, kMiniSection, "m_language", value);
        CHmiBackUp::ConfigFileRelease(m_confInst);
        m_confInst = nullptr;
    }
}

// Writes all buttons under one open and release instead of calling writeSystemKey() eight times.
void CSystemCtrl::setFavoBtnData()
{
    CHmiBackUp::openConfigFile(&m_confInst, kSystemFile, system_def_content);
    if (!m_confInst)
        return;
    // A button without an entry keeps its stored value.
    const int buttons = qMin(kFavouriteButtons, m_favoList.size());
    for (int i = 0; i < buttons; ++i) {
        const QByteArray key = QByteArray("favoBtn") + QByteArray::number(i);
        // Text that is not a number is stored as 0, because toInt() returns 0 for it.
        CHmiBackUp::setIntegerValue(m_confInst, kSystemSection, key.constData(), m_favoList.at(i).toInt());
    }
    CHmiBackUp::ConfigFileRelease(m_confInst);
    m_confInst = nullptr;
}

// The fallback is the result when the file does not open. Callers pass the member's present value,
// so a failed read does not change it.
int CSystemCtrl::readSystemKey(const char* key, int fallback)
{
    int value = fallback;
    CHmiBackUp::openConfigFile(&m_confInst, kSystemFile, system_def_content);
    if (m_confInst) {
        CHmiBackUp::getIntegerValue(m_confInst, kSystemSection, key, &value);
        CHmiBackUp::ConfigFileRelease(m_confInst);
        m_confInst = nullptr;
    }
    return value;
}

// A failed open is silent: the caller's member then holds the new value while the file keeps the
// old one.
void CSystemCtrl::writeSystemKey(const char* key, int value)
{
    CHmiBackUp::openConfigFile(&m_confInst, kSystemFile, system_def_content);
    if (m_confInst) {
        CHmiBackUp::setIntegerValue(m_confInst, kSystemSection, key, value);
        CHmiBackUp::ConfigFileRelease(m_confInst);
        m_confInst = nullptr;
    }
}
