// The running instance's end of the hand-over: listens on the local socket,
// accepts only processes of the same user, and reports each record.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <string>
#include <vector>

class QLocalServer;
class QLocalSocket;

namespace qv {

struct THandOverPayload;

class TInstanceServer : public QObject {
  Q_OBJECT

 public:
  explicit TInstanceServer(QObject* parent = nullptr);
  ~TInstanceServer() override;

  // Replaces a socket file left by a crashed run and listens at socketPath.
  bool Listen(const std::string& socketPath, QString* error);
  // Stops listening and removes the socket file.
  void Close();

  // A second start asks this instance to come to the front.
  std::function<void()> OnActivate;
  // A second start handed over its argument items (already decoded).
  std::function<void(const std::vector<std::string>&)> OnHandOver;

 private:
  void AcceptConnections();
  void Serve(QLocalSocket* socket);
  void Dispatch(const THandOverPayload& record);

  QLocalServer* server_;
};

}  // namespace qv
