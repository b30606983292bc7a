// Language and theme: one translator reused for every language, the theme as a registered
// binary resource; QML re-reads its texts 300 ms after the last change.
#include "SystemCtrl.h"

#include <QCoreApplication>
#include <QResource>
#include <QTimer>
#include <QTranslator>

#include "SystemLib_HdKey.h"
#include "SystemLib_Input.h"
#include "SystemLog.h"
#include "TargetPath.h"

namespace {

const char kChineseTranslation[] = "/usr/bin/qml/zh_CN.qm";
const char kVietnameseTranslation[] = "/usr/bin/qml/vi_VN.qm";
const char kRussianTranslation[] = "/usr/bin/qml/ru_RU.qm";
const char kThemeResource[] = "/usr/bin/qml/Material/Theme_Material_Red.rcc";
constexpr int kCodingRussianMarket = 40;

} // namespace

// The shared translator gets new contents and is then installed. m_language is set whether or not
// the file loaded, so the stored language follows the request and not the load result.
void CSystemCtrl::installTranslation(const char* fixedPath, int language)
{
    // A file that fails to load is not reported: the texts then stay untranslated.
    m_translator->load(targetPath(QString::fromLatin1(fixedPath)), QString(), QString(), QString());
    QCoreApplication::installTranslator(m_translator);
    m_language = language;
}

// At start-up m_language already holds the value read by getFileData(), so a request for that same
// language would be taken as no change. firstFlag forces the installation in that case.
void CSystemCtrl::changLanguage(int styleNum, bool firstFlag)
{
    SYS_LOG(HMI_LOG_START, "changLanguage %d first %d start\n", styleNum, firstFlag ? 1 : 0);
    if (firstFlag || styleNum != m_language) {
        switch (styleNum) {
        case 0:
            QCoreApplication::removeTranslator(m_translator);
            m_language = 0;
            break;
        case 1:
            installTranslation(kChineseTranslation, 1);
            break;
        case 2:
            // Request 2 is settled by the vehicle coding. When checkAppCommCodingData(40) returns
            // 1, the Russian file is loaded and m_language becomes 3; with any other result it
            // becomes 2. Code after the switch must therefore use m_language and not styleNum.
            if (checkAppCommCodingData(kCodingRussianMarket) == 1)
                installTranslation(kRussianTranslation, 3);
            else
                installTranslation(kVietnameseTranslation, 2);
            break;
        case 3:
            installTranslation(kRussianTranslation, 3);
            break;
        // An unknown number leaves the translator and m_language as they are; the steps below then
        // send out and store the current language again.
        default:
            break;
        }
        // the handwriting pad offers the letters of the UI's language
        if (m_systemLib_input)
            m_systemLib_input->setHandWriteLanguage(m_language);
        // This key goes into two files: setFileData() also copies it to the one the mini HMI
        // reads.
        setFileData("m_language", m_language);
        if (m_systemLib_hdkey)
            m_systemLib_hdkey->setLanguageTypeToCAN(m_language);
    }
    // The restart also happens when the language did not change, so each call ends in a signal.
    // Several calls in quick succession push the timeout back and share one.
    m_languageChangedTimer->stop();
    m_languageChangedTimer->start();
    SYS_LOG(HMI_LOG_END, "changLanguage end\n");
}

void CSystemCtrl::slot_languageChangedTimer()
{
    // Stopping here gives one appLanguageChangOk() for each start of the timer.
    m_languageChangedTimer->stop();
    emit appLanguageChangOk();
}

int CSystemCtrl::getLanguage()
{
    return m_language;
}

bool CSystemCtrl::getlistLanguage()
{
    return m_listLanguageChange;
}

// Only style 1 changes anything; for other numbers the members stay as they are and styleChanged()
// is still emitted.
void CSystemCtrl::changStyle(int styleNum)
{
    if (styleNum == 1) {
        // The old resource is released under the same path it was registered with, so this must
        // run before m_themeResource is overwritten. On the first call the name is empty and there
        // is nothing to release.
        if (!m_themeResource.isEmpty())
            QResource::unregisterResource(targetPath(m_themeResource));
        m_themeResource = QString::fromLatin1(kThemeResource);
        m_style = QStringLiteral("_");
        m_styleOld = QStringLiteral("_OLD");
        m_color = 1;
        // A failure is only logged: the style names and colour are already set, and QML is told of
        // the change all the same.
        if (!QResource::registerResource(targetPath(m_themeResource)))
            SYS_LOG(HMI_LOG_ERROR, "theme resource %s not registered\n", qPrintable(m_themeResource));
    }
    emit styleChanged();
}

QString CSystemCtrl::getStyle()
{
    return m_style;
}

QString CSystemCtrl::getStyleOld()
{
    return m_styleOld;
}

int CSystemCtrl::getColor()
{
    return m_color;
}
