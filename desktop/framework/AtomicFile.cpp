#include "AtomicFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

static bool fail(QString* error, const char* what)
{
    *error = QString::fromLatin1("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(strerror(errno)));
    return false;
}

// A temporary file this old belongs to a writer that died (crash, power cut); a live writer
// takes milliseconds, seconds at worst on slow flash.
static const int StaleTemporarySeconds = 120;

static void removeStaleTemporaries(const QFileInfo& info)
{
    const QDateTime limit = QDateTime::currentDateTimeUtc().addSecs(-StaleTemporarySeconds);
    QDir dir(info.absolutePath());
    const QStringList names = dir.entryList({"." + info.fileName() + ".tmp-*"}, QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        if (QFileInfo(dir.filePath(name)).lastModified().toUTC() < limit)
            dir.remove(name);
    }
}

bool writeFileAtomically(const QString& path, const QByteArray& content, QString* error)
{
    const QFileInfo info(path);
    removeStaleTemporaries(info);
    const QByteArray dir = QFile::encodeName(info.absolutePath());
    QByteArray temp = dir + "/." + QFile::encodeName(info.fileName()) + ".tmp-XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0)
        return fail(error, "cannot create a temporary file");
    // mkstemp makes the file private; settings files are readable by the other HMI processes.
    fchmod(fd, 0644);
    bool ok = true;
    const char* p = content.constData();
    qint64 left = content.size();
    while (ok && left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = fail(error, "cannot write the temporary file");
            break;
        }
        p += n;
        left -= n;
    }
    if (ok && fsync(fd) != 0)
        ok = fail(error, "cannot flush the temporary file");
    if (::close(fd) != 0 && ok)
        ok = fail(error, "cannot close the temporary file");
    if (ok && ::rename(temp.constData(), QFile::encodeName(path).constData()) != 0)
        ok = fail(error, "cannot replace the file");
    if (!ok) {
        ::unlink(temp.constData());
        return false;
    }
    const int dirFd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        // The rename is only durable once the folder itself is on disk.
        const bool synced = fsync(dirFd) == 0;
        ::close(dirFd);
        if (!synced)
            return fail(error, "cannot flush the folder");
    }
    return true;
}
