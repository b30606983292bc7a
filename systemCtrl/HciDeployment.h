#ifndef HCIDEPLOYMENT_H
#define HCIDEPLOYMENT_H

#include <QByteArray>

// The keyboard SDK's deployment settings: "key=value" lines (developerKey, appKey, cloudUrl) of
// the file named by HCI_CONFIG_FILE, else of the fixed path under the root prefix. The values
// are secrets: no log line shows them, nor what stands before "=" on a malformed line. A value
// is never one that could add a setting to the SDK's comma-separated configuration string.
// Plain value type.
class CHciDeployment
{
public:
    static CHciDeployment parse(const QByteArray& text);
    static CHciDeployment read(const char* fixedPath);

    QByteArray developerKey;
    QByteArray appKey;
    QByteArray cloudUrl;
};

#endif // HCIDEPLOYMENT_H
