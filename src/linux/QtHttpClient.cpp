#include "linux/QtHttpClient.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace orvik {

QtHttpClient::QtHttpClient(std::chrono::milliseconds timeout) : timeout_(timeout) {}

void QtHttpClient::get(const std::string& url, Completion done) {
  QNetworkRequest request(QUrl(QString::fromStdString(url)));
  request.setTransferTimeout(static_cast<int>(timeout_.count()));
  QNetworkReply* reply = network_.get(request);
  QObject::connect(reply, &QNetworkReply::finished, &completions_, [reply, done = std::move(done)] {
    HttpResult result;
    QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    QNetworkReply::NetworkError error = reply->error();
    // Network-layer and proxy errors (below 200) mean the answer never arrived whole, even when
    // a status line did; content, protocol and server errors come with an HTTP status to judge.
    bool broken = error != QNetworkReply::NoError && (error < 200 || !status.isValid());
    if (broken) {
      // Nothing here aborts a request except the transfer time-out.
      result.transportError = error == QNetworkReply::OperationCanceledError
                                  ? std::string("The request timed out.")
                                  : reply->errorString().toStdString();
    } else {
      if (status.isValid()) result.status = status.toInt();
      result.body = reply->readAll().toStdString();
    }
    reply->deleteLater();
    done(std::move(result));
  });
}

}  // namespace orvik
