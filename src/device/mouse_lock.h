#pragma once
// One owner of a mouse at a time. Whoever talks to a mouse (the window while it runs, a
// zorvanctl command working alone) holds that mouse's lock: an advisory lock on a small file in
// the user's runtime folder, which the system drops when its holder ends, however it ends. The
// file says who holds it and, for the window, where to ask it to lend the mouse.
#include <QString>

#include <optional>

namespace zorvan {

struct MouseHolder {
    qint64 pid = 0;
    QString program;     // "zorvan", "zorvanctl"
    QString lendSocket;  // where the holder lends the mouse; empty when it does not
};

class MouseLock {
public:
    // The lock of the mice a program talks to: the system's mice share one; an emulated mouse
    // kept in a state file has the file's; an emulated mouse forgotten at exit (no file) has
    // none, since every program has its own.
    MouseLock(bool emulated, const QString& stateFile);
    ~MouseLock();
    MouseLock(const MouseLock&) = delete;
    MouseLock& operator=(const MouseLock&) = delete;

    // False when the mice need no lock (Acquire then always succeeds).
    bool Needed() const { return !path_.isEmpty(); }
    // Takes the lock without waiting and notes `me` as its holder. True when held now.
    bool TryAcquire(const MouseHolder& me);
    void Release();
    bool Held() const { return fd_ >= 0 || !Needed(); }
    // Who holds it, as its file says; nothing when the file names nobody.
    std::optional<MouseHolder> Holder() const;
    // The socket where a lending holder of this lock listens.
    QString LendSocketPath() const;

private:
    QString path_;
    int fd_ = -1;
};

}  // namespace zorvan
