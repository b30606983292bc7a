#include "HmiBackUp.h"

#include "AtomicFile.h"
#include "ConfigDocument.h"
#include "FrameworkLog.h"

#include <QDir>
#include <QFile>
#include <unistd.h>

struct _io_conf_inst {
    QString path;          // empty when the name was refused: defaults only, never stored
    ConfigDocument defaults;
    ConfigDocument current; // the file as read and edited; the defaults when there is none
    bool dirty = false;
    bool keepAside = false; // the stored file lost lines in reading: kept as found before a rewrite
    bool stored = false;    // current was read from the file
};

// Settings files larger than this are not settings files.
static const qint64 MaxSettingsFileSize = 1 << 20;

static QString settingsDir()
{
    const QByteArray fromEnv = qgetenv("HMI_SETTINGS_DIR");
    if (!fromEnv.isEmpty())
        return QFile::decodeName(fromEnv);
    const QByteArray xdg = qgetenv("XDG_CONFIG_HOME");
    if (!xdg.isEmpty())
        return QFile::decodeName(xdg) + QStringLiteral("/hmi");
    return QDir::homePath() + QStringLiteral("/.config/hmi");
}

// A bare file name: no folder part, nothing that leaves the settings folder.
static bool bareFileName(const char* fileName)
{
    if (!fileName || !*fileName)
        return false;
    const QByteArray name(fileName);
    return !name.contains('/') && name != "." && name != "..";
}

// Reads the stored file into inst->current (logged when it cannot serve whole). A file that
// could not be read whole is kept aside before its first rewrite.
static void readStoredFile(_io_conf_inst* inst)
{
    QFile file(inst->path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcFramework, "settings file %s cannot be read (%s); using its defaults",
                  qPrintable(inst->path), qPrintable(file.errorString()));
        return;
    }
    if (file.size() > MaxSettingsFileSize) {
        qCWarning(lcFramework, "settings file %s is too large; using its defaults", qPrintable(inst->path));
        inst->keepAside = true;
        return;
    }
    const QByteArray text = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        qCWarning(lcFramework, "settings file %s cannot be read (%s); using its defaults",
                  qPrintable(inst->path), qPrintable(file.errorString()));
        return;
    }
    QList<QByteArray> dropped;
    inst->current = ConfigDocument::parse(text, &dropped);
    inst->stored = true;
    for (const QByteArray& why : dropped)
        qCWarning(lcFramework, "settings file %s is corrupt at %s; that line is dropped", qPrintable(inst->path),
                  why.constData());
    inst->keepAside = !dropped.isEmpty();
}

// Keeps the file as found beside it (the newest such copy), as a hard link where the file
// system allows, before the rewrite replaces it.
static void keepFileAsFound(const QString& path)
{
    const QString aside = path + QStringLiteral(".bad");
    QFile::remove(aside);
    const bool kept = ::link(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) == 0
                      || QFile::copy(path, aside);
    if (kept)
        qCWarning(lcFramework, "settings file %s as found kept as %s", qPrintable(path), qPrintable(aside));
    else
        qCWarning(lcFramework, "settings file %s as found could not be kept aside", qPrintable(path));
}

int CHmiBackUp::openConfigFile(_io_conf_inst_t** inst, const char* fileName, const char* defaultContent)
{
    if (!inst)
        return -1;
    auto* handle = new _io_conf_inst;
    *inst = handle;
    if (defaultContent) {
        QList<QByteArray> dropped;
        handle->defaults = ConfigDocument::parse(QByteArray(defaultContent), &dropped);
        for (const QByteArray& why : dropped)
            qCWarning(lcFramework, "default text of %s is not a settings text at %s", fileName ? fileName : "(null)",
                      why.constData());
    }
    handle->current = handle->defaults;
    if (!bareFileName(fileName)) {
        qCWarning(lcFramework, "settings file name \"%s\" refused: not a bare file name",
                  fileName ? fileName : "(null)");
        return -1;
    }
    const QString dir = settingsDir();
    if (!QDir().mkpath(dir))
        qCWarning(lcFramework, "settings folder %s cannot be created", qPrintable(dir));
    handle->path = dir + QLatin1Char('/') + QFile::decodeName(fileName);
    removeStaleTemporaries(handle->path);
    readStoredFile(handle);
    return 0;
}

int CHmiBackUp::getIntegerValue(_io_conf_inst_t* inst, const char* section, const char* key, int* value)
{
    if (!inst || !value || !ConfigDocument::validName(section, true) || !ConfigDocument::validName(key, false))
        return -1;
    QByteArray text;
    // A key the stored file lacks still has the value of the default text.
    if (!inst->current.value(section, key, &text) && !inst->defaults.value(section, key, &text))
        return -1;
    bool ok = false;
    const int parsed = text.toInt(&ok, 10);
    if (!ok) {
        qCWarning(lcFramework, "settings %s: [%s] %s = \"%s\" is not an integer", qPrintable(inst->path), section,
                  key, text.constData());
        return -1;
    }
    *value = parsed;
    return 0;
}

int CHmiBackUp::setIntegerValue(_io_conf_inst_t* inst, const char* section, const char* key, int value)
{
    if (!inst || !ConfigDocument::validName(section, true) || !ConfigDocument::validName(key, false)) {
        qCWarning(lcFramework, "settings write refused: bad handle, section or key");
        return -1;
    }
    // A value the file already holds is not written again: callers store on every event (a
    // source request per mode key), and each write is two flushes to disk on the GUI thread.
    const QByteArray text = QByteArray::number(value);
    QByteArray held;
    if (inst->stored && !inst->keepAside && inst->current.value(section, key, &held) && held == text)
        return inst->path.isEmpty() ? -1 : 0;
    inst->current.setValue(section, key, text);
    inst->dirty = true;
    return inst->path.isEmpty() ? -1 : 0;
}

int CHmiBackUp::ConfigFileRelease(_io_conf_inst_t* inst)
{
    if (!inst)
        return -1;
    int result = 0;
    if (inst->dirty && !inst->path.isEmpty()) {
        QString error;
        if (inst->keepAside)
            keepFileAsFound(inst->path);
        if (!writeFileAtomically(inst->path, inst->current.text(), &error)) {
            qCWarning(lcFramework, "settings file %s not stored: %s", qPrintable(inst->path), qPrintable(error));
            result = -1;
        }
    }
    delete inst;
    return result;
}
