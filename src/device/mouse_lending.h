#pragma once
// Lending the mouse between programs of one user. The program that holds a mouse's lock and
// lends it (the window) listens on a local socket; a borrower (a zorvanctl command) connects
// and asks; the holder lets go of the mouse, releases the lock and says so; the borrower takes
// the lock, works alone, and hangs up when it is done (or when it ends, however it ends), which
// gives the mouse back.
#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QString>

#include <deque>
#include <memory>

namespace zorvan {

class MouseLendServer : public QObject {
    Q_OBJECT
public:
    explicit MouseLendServer(QObject* parent = nullptr);
    ~MouseLendServer() override;

    // Listens at `path` (a socket left by a holder that died is replaced). False on failure.
    bool Listen(const QString& path);
    // The mouse is let go and the lock released: tells the borrower to take it.
    void Lent();
    // The mouse cannot be lent now: tells the borrower why, and serves the next one.
    void Refuse(const QString& why);

signals:
    // A borrower asks for the mouse; answer with Lent() or Refuse(). One at a time: the next
    // borrower is asked for only after this one has hung up, and then straight away, the mouse
    // still lent.
    void lendRequested();
    // The borrower the mouse was lent to hung up and nobody else waits: the mouse is to be taken
    // back.
    void returned();

private:
    void OnConnection();
    void Serve();
    void OnHangUp(QLocalSocket* socket);

    QLocalServer server_;
    // Borrowers that asked, in order; the first is being served.
    std::deque<QLocalSocket*> waiting_;
    bool serving_ = false;
    bool lent_ = false;
};

// Asks the holder listening at `socketPath` to lend the mouse, waiting at most `timeoutMs` for
// its answer. The connection is the loan: keep it until done with the mouse. Null with `why`
// set when the holder did not lend it.
std::unique_ptr<QLocalSocket> BorrowMouse(const QString& socketPath, int timeoutMs, QString* why);

}  // namespace zorvan
