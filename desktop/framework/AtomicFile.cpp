#include "AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

static bool fail(QString* error, const char* what)
{
    *error = QString::fromLatin1("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(strerror(errno)));
    return false;
}

// A writer holds an exclusive lock on its temporary file from creation to rename, so a
// temporary that can be locked belongs to a writer that died (crash, kill, power cut).
static bool ownTemporaryName(const QString& name, const QString& prefix)
{
    if (name.size() != prefix.size() + 6 || !name.startsWith(prefix))
        return false;
    for (int i = prefix.size(); i < name.size(); ++i) {
        const QChar c = name[i];
        if (!(c.isLetterOrNumber() && c.unicode() < 128))
            return false;
    }
    return true;
}

int removeStaleTemporaries(const QString& path)
{
    const QFileInfo info(path);
    const QString prefix = QLatin1Char('.') + info.fileName() + QStringLiteral(".tmp-");
    QDir dir(info.absolutePath());
    int removed = 0;
    const QStringList names = dir.entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QString& name : names) {
        if (!ownTemporaryName(name, prefix))
            continue;
        const QByteArray file = QFile::encodeName(dir.filePath(name));
        const int fd = ::open(file.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat st {};
        // Unlinked while locked, so a writer that locks it later sees the name gone and starts again.
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0
            && ::unlink(file.constData()) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
}

// Creates and locks a temporary beside the file. A cleaner may have taken the name between
// creation and lock; then the file has no link left and another name is tried.
static int createLockedTemporary(const QByteArray& dir, const QFileInfo& info, QByteArray* temp)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        *temp = dir + "/." + QFile::encodeName(info.fileName()) + ".tmp-XXXXXX";
        const int fd = mkostemp(temp->data(), O_CLOEXEC);
        if (fd < 0)
            return -1;
        struct stat st {};
        if (flock(fd, LOCK_EX) == 0 && fstat(fd, &st) == 0 && st.st_nlink > 0)
            return fd;
        ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

bool writeFileAtomically(const QString& path, const QByteArray& content, QString* error)
{
    const QFileInfo info(path);
    removeStaleTemporaries(path);
    const QByteArray dir = QFile::encodeName(info.absolutePath());
    QByteArray temp;
    const int fd = createLockedTemporary(dir, info, &temp);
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
    // Renamed while still locked, so that no cleaner takes the finished temporary.
    if (ok && ::rename(temp.constData(), QFile::encodeName(path).constData()) != 0)
        ok = fail(error, "cannot replace the file");
    if (!ok)
        ::unlink(temp.constData());
    if (::close(fd) != 0 && ok)
        ok = fail(error, "cannot close the file");
    if (!ok)
        return false;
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
