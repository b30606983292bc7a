#include "DemoTranslator.h"

#include <QCoreApplication>
#include <QEvent>
#include <QVariant>
#include <QTimer>
#include <cstdio>

QString DemoTranslator::defaultFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../share/hmi-host");
}

DemoTranslator::DemoTranslator(QObject* controller, const QString& folder, QObject* parent)
    : QObject(parent), m_controller(controller), m_folder(folder)
{
    if (!controller)
        return;
    if (controller->metaObject()->indexOfProperty("iLanguage") < 0) {
        std::fprintf(stderr, "hmi-host: the controller has no iLanguage to follow; the demo stays untranslated\n");
        return;
    }
    // The plug-in installs its own translation on a language change, 300 ms before the page
    // reads its texts again (QML hears the controller's signal before any connection would).
    QCoreApplication::instance()->installEventFilter(this);
    follow();
}

bool DemoTranslator::eventFilter(QObject* watched, QEvent* event)
{
    // After the change that sent it has finished: then iLanguage names the new language.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::LanguageChange)
        QTimer::singleShot(0, this, &DemoTranslator::follow);
    return QObject::eventFilter(watched, event);
}

DemoTranslator::~DemoTranslator()
{
    QCoreApplication::removeTranslator(&m_translator);
}

QString DemoTranslator::localeOf(int language)
{
    switch (language) {
    case 1: return QStringLiteral("zh_CN");
    case 2: return QStringLiteral("vi_VN");
    case 3: return QStringLiteral("ru_RU");
    default: return QString();
    }
}

void DemoTranslator::follow()
{
    if (!m_controller)
        return;
    const QString locale = localeOf(m_controller->property("iLanguage").toInt());
    const QString file = locale.isEmpty() ? QString() : m_folder + QStringLiteral("/hmi-demo_") + locale + QStringLiteral(".qm");
    if (file == m_loaded)
        return;
    QCoreApplication::removeTranslator(&m_translator);
    m_loaded.clear();
    if (file.isEmpty())
        return;
    if (!m_translator.load(file)) {
        std::fprintf(stderr, "hmi-host: cannot read the demo translation %s\n", qPrintable(file));
        return;
    }
    QCoreApplication::installTranslator(&m_translator);
    m_loaded = file;
}
