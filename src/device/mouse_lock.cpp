#include "device/mouse_lock.h"

#include "app/log.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorvan {
namespace {

// The user's runtime folder; without one (no login session), a folder of the user's own in the
// temporary folder. Empty when that cannot be had safely.
QString RuntimeFolder()
{
    if (const QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR"); !folder.isEmpty())
        return folder;
    const QString folder = QStringLiteral("%1/zorvan-runtime-%2").arg(QDir::tempPath()).arg(::getuid());
    const QByteArray path = QFile::encodeName(folder);
    ::mkdir(path.constData(), 0700);
    struct stat seen {};
    if (::lstat(path.constData(), &seen) != 0 || !S_ISDIR(seen.st_mode) || seen.st_uid != ::getuid() ||
        (seen.st_mode & 0077) != 0) {
        Log("Mouse lock: %s is not the user's own folder; the mouse is not locked", path.constData());
        return {};
    }
    return folder;
}

QString LockName(bool emulated, const QString& stateFile)
{
    if (!emulated)
        return QStringLiteral("hid");
    if (stateFile.isEmpty())
        return {};
    const QFileInfo file(stateFile);
    const QString canonical = file.canonicalFilePath();
    const QString name = canonical.isEmpty() ? QDir::cleanPath(file.absoluteFilePath()) : canonical;
    // Short: the lending socket beside the lock must fit a socket address (108 bytes).
    return QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(12));
}

}  // namespace

MouseLock::MouseLock(bool emulated, const QString& stateFile)
{
    const QString name = LockName(emulated, stateFile);
    if (name.isEmpty())
        return;
    if (const QString folder = RuntimeFolder(); !folder.isEmpty())
        path_ = QStringLiteral("%1/zorvan-%2.lock").arg(folder, name);
}

MouseLock::~MouseLock()
{
    Release();
}

bool MouseLock::TryAcquire(const MouseHolder& me)
{
    if (Held())
        return true;
    const QByteArray path = QFile::encodeName(path_);
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    const QByteArray note =
        QByteArray::number(me.pid) + '\n' + me.program.toUtf8() + '\n' + QFile::encodeName(me.lendSocket) + '\n';
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, note.constData(), size_t(note.size()), 0) != note.size()) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void MouseLock::Release()
{
    if (fd_ < 0)
        return;
    // Nobody holds it now: a reader that finds it taken before the next holder has written its
    // note must not take the last holder for the current one.
    if (::ftruncate(fd_, 0) != 0) {
        // The lock goes with the descriptor all the same.
    }
    ::close(fd_);
    fd_ = -1;
}

std::optional<MouseHolder> MouseLock::Holder() const
{
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> lines = file.read(4096).split('\n');
    MouseHolder holder;
    bool ok = false;
    holder.pid = lines.value(0).toLongLong(&ok);
    if (!ok || holder.pid <= 0 || lines.size() < 3)
        return std::nullopt;
    holder.program = QString::fromUtf8(lines.value(1));
    holder.lendSocket = QFile::decodeName(lines.value(2));
    return holder;
}

QString MouseLock::LendSocketPath() const
{
    return path_.chopped(int(qsizetype(sizeof ".lock") - 1)) + QStringLiteral(".lend");
}

}  // namespace zorvan
