#ifndef PLUGINLOADER_H
#define PLUGINLOADER_H
#include <QString>

// The plug-in's exported entry point, as the host calls it.
using CreateAppControlFunction = void (*)(void* context, const QString& name, void (*callback)(void*, int),
                                          void* callbackArg);

// Finds and opens the system-control plug-in: HMI_PLUGIN when set, else ../lib/libsystemCtrl.so
// beside the host executable. The library stays loaded for the life of the process.
// Threading: GUI thread only.
class PluginLoader
{
public:
    static QString defaultPath();

    // Opens the library and resolves CreateAppControl; false with a reason in errorString().
    bool load(const QString& path);
    CreateAppControlFunction createAppControl() const { return m_createAppControl; }
    QString errorString() const { return m_error; }

private:
    CreateAppControlFunction m_createAppControl = nullptr;
    QString m_error;
};

#endif
