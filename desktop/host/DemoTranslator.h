#ifndef DEMOTRANSLATOR_H
#define DEMOTRANSLATOR_H
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTranslator>

// The demo HMI's and simulator panel's own translations (the plug-in's .qm files hold only the
// plug-in's texts): follows the controller's iLanguage and installs hmi-demo_<locale>.qm from
// the folder given, before the QML reads its texts again (on the controller's appLanguageChangOk).
// Threading: GUI thread only.
class DemoTranslator : public QObject
{
    Q_OBJECT
public:
    // The folder the build puts the .qm files in, beside hmi-host: ../share/hmi-host.
    static QString defaultFolder();
    DemoTranslator(QObject* controller, const QString& folder, QObject* parent = nullptr);
    ~DemoTranslator() override;

    // The locale of a controller language (0 the QML's own texts, 1 zh_CN, 2 vi_VN, 3 ru_RU).
    static QString localeOf(int language);
    QString loadedFile() const { return m_loaded; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();


    QPointer<QObject> m_controller;
    QString m_folder;
    QTranslator m_translator;
    QString m_loaded;
};

#endif
