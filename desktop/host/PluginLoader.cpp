/*
 * Chooses the plug-in's path, opens the library and looks up its entry point. On success the
 * handle is neither kept nor closed, so the resolved function stays callable.
 */
#include "PluginLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <dlfcn.h>

QString PluginLoader::defaultPath()
{
    const QByteArray fromEnv = qgetenv("HMI_PLUGIN");
    if (!fromEnv.isEmpty())
        return QFile::decodeName(fromEnv);
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/libsystemCtrl.so"));
}

bool PluginLoader::load(const QString& path)
{
    // RTLD_NOW: a plug-in with unresolved symbols fails here, with the symbol named, rather
    // than at some later call.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        m_error = QStringLiteral("cannot load the system-control plug-in %1: %2").arg(path, QString::fromLocal8Bit(dlerror()));
        return false;
    }
    // Clears any older error, so that the text read after dlsym belongs to this lookup.
    dlerror();
    void* symbol = dlsym(handle, "CreateAppControl");
    if (!symbol) {
        // Null when the symbol exists but its address is null, hence the fallback text. It is read
        // before dlclose, which could replace the message.
        const char* why = dlerror();
        m_error = QStringLiteral("the plug-in %1 does not export CreateAppControl: %2")
                      .arg(path, why ? QString::fromLocal8Bit(why) : QStringLiteral("null symbol"));
        dlclose(handle);
        return false;
    }
    m_createAppControl = reinterpret_cast<CreateAppControlFunction>(symbol);
    return true;
}
