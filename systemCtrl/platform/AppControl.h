#ifndef APPCONTROL_H
#define APPCONTROL_H
#include <QObject>
#include <QQmlContext>
#include <QString>

// Base of the plug-in's controller. The host owns the meta-object and the virtual table; the
// small inline members below are compiled into the plug-in, so their behaviour is fixed.
// Threading: GUI thread only.
class CAppControl : public QObject
{
    Q_OBJECT
public:
    CAppControl() : QObject(nullptr), m_appContext(nullptr) {}

    // Host-facing operations, in virtual-table order after QObject's.
    virtual void doAction(int action);
    virtual void startApp(void (*callback)(void*, int));

    void createAppControl(void* context, QString name, void (*callback)(void*, int))
    {
        startApp(callback);
        registerAppControl(context, name);
    }

    void registerAppControl(void* context, QString name)
    {
        static_cast<QQmlContext*>(context)->setContextProperty(name, this);
    }

private:
    [[maybe_unused]] void* m_appContext;
};

#endif
