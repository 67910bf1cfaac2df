/*
 * Serves mouse loans over a local socket, and borrows the mouse as a client. The server reads one
 * "lend" line per connection and queues the sockets in waiting_, serving only the front one. Serve
 * raises lendRequested, the owner answers with Lent or Refuse, and the front socket's hang-up ends
 * that turn. The hang-up then serves the next waiter, or raises returned if the mouse had been
 * lent and nobody waits. BorrowMouse connects, sends the request and blocks until it reads one
 * answer line or its time runs out.
 */
#include "device/mouse_lending.h"

#include "app/log.h"

#include <QElapsedTimer>

#include <utility>

namespace zorvan {
namespace {

const QByteArray kLend = QByteArrayLiteral("lend\n");
const QByteArray kLent = QByteArrayLiteral("lent\n");
const QByteArray kRefused = QByteArrayLiteral("refused ");
// The longest line read from a peer; a peer that sends more than this without a newline is
// dropped.
constexpr qint64 kLongestLine = 4096;

}  // namespace

MouseLendServer::MouseLendServer(QObject* parent) : QObject(parent)
{
    connect(&server_, &QLocalServer::newConnection, this, &MouseLendServer::OnConnection);
}

MouseLendServer::~MouseLendServer()
{
    server_.close();
}

bool MouseLendServer::Listen(const QString& path)
{
    // Only the lock's holder listens here, so a socket file found is a dead holder's.
    QLocalServer::removeServer(path);
    // Restricts the socket to the user running the server.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    return server_.listen(path);
}

void MouseLendServer::OnConnection()
{
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        // Every socket, served or not, leaves through OnHangUp, which takes it off the queue and
        // deletes it later.
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { OnHangUp(socket); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // A partial line waits for more data unless it already exceeds kLongestLine, so a peer
            // cannot make the server buffer without bound.
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kLongestLine)
                    socket->abort();
                return;
            }
            // The request must be exactly the lend line, newline included; anything else drops the
            // connection.
            if (socket->readLine(kLongestLine) != kLend) {
                socket->abort();
                return;
            }
            waiting_.push_back(socket);
            Serve();
        });
    }
}

void MouseLendServer::Serve()
{
    // While one borrower is served, later requests only queue up; OnHangUp serves them in turn.
    if (serving_ || waiting_.empty())
        return;
    serving_ = true;
    emit lendRequested();
}

void MouseLendServer::Lent()
{
    if (!serving_ || waiting_.empty())
        return;
    // Recorded so that this borrower's hang-up raises returned.
    lent_ = true;
    waiting_.front()->write(kLent);
    waiting_.front()->flush();
}

void MouseLendServer::Refuse(const QString& why)
{
    if (!serving_ || waiting_.empty())
        return;
    QLocalSocket* socket = waiting_.front();
    // The reason is cut so the whole answer line stays within kLongestLine, the limit of the
    // borrower's readLine.
    socket->write(kRefused + why.toUtf8().left(kLongestLine - 16) + '\n');
    socket->flush();
    // The socket stays at the front of the queue; its disconnect reaches OnHangUp, which removes
    // it and serves the next waiter.
    socket->disconnectFromServer();
}

void MouseLendServer::OnHangUp(QLocalSocket* socket)
{
    socket->deleteLater();
    // Only the front socket during serving counts as served; any other socket that hangs up is
    // just dropped from the queue.
    const bool served = serving_ && !waiting_.empty() && waiting_.front() == socket;
    std::erase(waiting_, socket);
    if (!served)
        return;
    serving_ = false;
    const bool wasLent = std::exchange(lent_, false);
    // The next borrower takes the mouse from this one's hands; the holder gets it back when
    // nobody else waits.
    if (!waiting_.empty())
        Serve();
    else if (wasLent)
        emit returned();
}

std::unique_ptr<QLocalSocket> BorrowMouse(const QString& socketPath, int timeoutMs, QString* why)
{
    QElapsedTimer clock;
    clock.start();
    // The remaining part of the whole budget, never below 1, because -1 would make the Qt waits
    // block without limit. For example, timeoutMs 500 with 480 elapsed gives 20; with 600 elapsed
    // it gives 1.
    const auto left = [&] { return int(std::max<qint64>(1, timeoutMs - clock.elapsed())); };
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(socketPath);
    if (!socket->waitForConnected(left())) {
        *why = QStringLiteral("it does not answer (%1)").arg(socket->errorString());
        return nullptr;
    }
    socket->write(kLend);
    socket->flush();
    while (!socket->canReadLine()) {
        // The elapsed check ends the loop once the budget is spent, even if data keeps arriving
        // without a newline.
        if (clock.elapsed() >= timeoutMs || !socket->waitForReadyRead(left())) {
            *why = socket->state() == QLocalSocket::ConnectedState ? QStringLiteral("it did not let go of the mouse in time")
                                                                  : QStringLiteral("it hung up");
            return nullptr;
        }
    }
    const QByteArray answer = socket->readLine(kLongestLine);
    // The open socket is the loan; dropping it hangs up and gives the mouse back.
    if (answer == kLent)
        return socket;
    *why = answer.startsWith(kRefused) ? QString::fromUtf8(answer.mid(kRefused.size()).trimmed())
                                       : QStringLiteral("it gave an answer this program does not know");
    Log("Mouse not lent: %s", why->toUtf8().constData());
    return nullptr;
}

}  // namespace zorvan
