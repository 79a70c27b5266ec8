/*
 * Listens on a local socket for later starts of the program and drops connections from other
 * users. Each connection's bytes are read into hand-over records for OnActivate and OnHandOver,
 * and each record is acknowledged with one byte once it has been handled.
 */
#include "window/instance_server.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <memory>

#include "app/hand_over.h"

namespace qv {
namespace {

bool PeerIsThisUser(const QLocalSocket* socket) {
  ucred cred{};
  socklen_t len = sizeof cred;
  const int fd = static_cast<int>(socket->socketDescriptor());
  // The peer's user id comes from the socket's credentials; if they cannot be read, the peer is
  // refused.
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == getuid();
}

}  // namespace

TInstanceServer::TInstanceServer(QObject* parent)
    : QObject(parent), server_(new QLocalServer(this)) {
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, &TInstanceServer::AcceptConnections);
}

TInstanceServer::~TInstanceServer() { Close(); }

bool TInstanceServer::Listen(const std::string& socketPath, QString* error) {
  const QString path = QString::fromLocal8Bit(socketPath.c_str());
  QLocalServer::removeServer(path);  // we hold the lock: any socket file there is stale
  if (server_->listen(path)) return true;
  *error = server_->errorString();
  return false;
}

void TInstanceServer::Close() {
  if (server_->isListening()) server_->close();
}

void TInstanceServer::AcceptConnections() {
  // One newConnection signal may stand for several waiting peers, so the loop drains them all.
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!PeerIsThisUser(socket)) {
      socket->abort();
      continue;
    }
    Serve(socket);
  }
}

void TInstanceServer::Serve(QLocalSocket* socket) {
  auto reader = std::make_shared<THandOverFrameReader>();
  // The handlers may open files and ask questions, running nested event
  // loops in which the peer can go away: re-check the socket after each.
  QPointer<QLocalSocket> guard(socket);
  auto handle = [this, guard, reader] {
    if (!guard) return;
    const QByteArray bytes = guard->readAll();
    reader->Feed(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    while (auto record = reader->Next()) {
      Dispatch(*record);
      if (!guard) return;
      // The acknowledgement goes out only after the record's handler returns and only while the
      // peer is still there.
      guard->write(&kHandOverAck, 1);
      guard->flush();
    }
    if (reader->Failed()) guard->abort();
  };
  connect(socket, &QLocalSocket::readyRead, this, handle);
  // Bytes that arrived before readyRead was connected would bring no new signal, so they are read
  // at once.
  if (socket->bytesAvailable() > 0) handle();
}

void TInstanceServer::Dispatch(const THandOverPayload& record) {
  // An activate record still goes on to decoding, and OnHandOver runs only when decoding yields
  // items.
  if (record.Identifier == kActivateIdentifier && OnActivate) OnActivate();
  const auto items = DecodeHandOver(record);
  if (items && OnHandOver) OnHandOver(*items);
}

}  // namespace qv
