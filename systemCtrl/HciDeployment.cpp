#include "HciDeployment.h"

#include "SystemLog.h"
#include "TargetPath.h"

#include <QFile>
#include <QList>

CHciDeployment CHciDeployment::parse(const QByteArray& text)
{
    CHciDeployment deployment;
    const QList<QByteArray> lines = text.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const int equals = line.indexOf('=');
        if (line.isEmpty() || line.startsWith('#') || equals < 0)
            continue;
        const QByteArray key = line.left(equals).trimmed();
        const QByteArray value = line.mid(equals + 1).trimmed();
        QByteArray* setting = key == "developerKey" ? &deployment.developerKey
                              : key == "appKey"     ? &deployment.appKey
                              : key == "cloudUrl"   ? &deployment.cloudUrl
                                                    : nullptr;
        // A comma would add a setting of its own to the SDK's configuration string, a zero byte
        // would cut it. What stands before "=" may be a key typed in the wrong place: only a
        // known setting's name is shown.
        if (value.contains(',') || value.contains('\0')) {
            if (setting)
                SYS_LOG(HMI_LOG_ERROR, "[HCI]   deployment setting %s malformed\n", key.constData());
            else
                SYS_LOG(HMI_LOG_ERROR, "[HCI]   deployment line %d malformed\n", i + 1);
            continue;
        }
        if (setting)
            *setting = value;
    }
    return deployment;
}

CHciDeployment CHciDeployment::read(const char* fixedPath)
{
    const QString configured = qEnvironmentVariable("HCI_CONFIG_FILE");
    QFile file(configured.isEmpty() ? targetPath(QString::fromLatin1(fixedPath)) : configured);
    if (!file.open(QIODevice::ReadOnly)) {
        SYS_LOG(HMI_LOG_ERROR, "[HCI]   deployment settings %s not readable\n", qPrintable(file.fileName()));
        return CHciDeployment();
    }
    return parse(file.readAll());
}
