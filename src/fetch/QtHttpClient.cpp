/*
 * Sends GET requests through one network manager and reports each as an HttpResult: a transport
 * error, or a status and body. The limits are enforced by handlers on the reply, which record a
 * reason in a shared `refusal` and abort; the finished handler reads that reason first. The
 * handlers are connected with `completions_` as their context, so none runs after it is destroyed.
 */
#include "fetch/QtHttpClient.h"

#include <QHostAddress>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <memory>
#include <optional>

namespace orvik {
namespace {

QNetworkRequest requestFor(const QUrl& url, std::chrono::milliseconds timeout) {
  QNetworkRequest request(url);
  request.setTransferTimeout(static_cast<int>(timeout.count()));
  request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray("Orvik/" ORVIK_VERSION));
  return request;
}

std::string insecureRefusal(const QUrl& url) {
  // toDisplayString leaves out a password in the URL, which keeps it from the error text.
  return "Refused to fetch " + url.toDisplayString().toStdString() + ": only https is allowed.";
}

}  // namespace

QtHttpClient::QtHttpClient(std::chrono::milliseconds timeout) : timeout_(timeout) {}

bool QtHttpClient::isSecureOrLoopback(const QUrl& url) {
  if (!url.isValid()) return false;
  if (url.scheme() == "https") return true;
  if (url.scheme() != "http") return false;
  QString host = url.host();
  if (host.compare("localhost", Qt::CaseInsensitive) == 0) return true;
  QHostAddress address;
  return address.setAddress(host) && address.isLoopback();
}

void QtHttpClient::get(const std::string& url, Completion done) {
  start(requestFor(QUrl(QString::fromStdString(url)), timeout_), HttpLimits{}, std::move(done));
}

void QtHttpClient::getWithin(const std::string& url, const HttpLimits& limits, Completion done) {
  QUrl target(QString::fromStdString(url));
  if (limits.httpsOnly && !isSecureOrLoopback(target)) {
    // Delivered from the event loop, so `done` does not run inside this call. A caller that starts
    // its loop afterwards and quits it from `done` depends on that, since quitting before the loop
    // runs has no effect.
    QTimer::singleShot(0, &completions_,
                       [refusal = insecureRefusal(target), done = std::move(done)] {
                         HttpResult result;
                         result.transportError = refusal;
                         done(std::move(result));
                       });
    return;
  }
  QNetworkRequest request = requestFor(target, timeout_);
  // With this policy Qt holds each redirect until redirectAllowed is emitted, which start() does
  // after checking the target.
  if (limits.httpsOnly) {
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
  }
  start(request, limits, std::move(done));
}

void QtHttpClient::start(const QNetworkRequest& request, const HttpLimits& limits,
                         Completion done) {
  QNetworkReply* reply = network_.get(request);
  // Why this client gave up on the reply itself, when it did.
  auto refusal = std::make_shared<std::optional<std::string>>();
  if (limits.httpsOnly) {
    QObject::connect(reply, &QNetworkReply::redirected, &completions_,
                     [reply, refusal](const QUrl& next) {
                       // The reason must be stored before abort(), because abort() emits finished
                       // and that handler reads it.
                       if (isSecureOrLoopback(next)) {
                         emit reply->redirectAllowed();
                         return;
                       }
                       *refusal = insecureRefusal(next);
                       reply->abort();
                     });
  }
  if (std::size_t max = limits.maxBodyBytes; max > 0) {
    QObject::connect(reply, &QNetworkReply::downloadProgress, &completions_,
                     [reply, refusal, max](qint64 received, qint64 announced) {
                       // The first refusal stands; later progress signals neither replace its
                       // reason nor abort again.
                       if (refusal->has_value()) return;
                       // An unknown total is announced as -1, so the larger value is then what has
                       // arrived. With a limit of 1000, an announced 5000 is refused at the first
                       // progress signal, while exactly 1000 passes.
                       if (std::max(received, announced) <= static_cast<qint64>(max)) return;
                       *refusal = "The response is larger than " + std::to_string(max) + " bytes.";
                       reply->abort();
                     });
  }
  QObject::connect(
      reply, &QNetworkReply::finished, &completions_, [reply, refusal, done = std::move(done)] {
        HttpResult result;
        QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        QNetworkReply::NetworkError error = reply->error();
        // Network-layer and proxy errors (below 200) mean the answer never arrived whole, even
        // when a status line did; content, protocol and server errors come with an HTTP status
        // to judge.
        bool broken = error != QNetworkReply::NoError && (error < 200 || !status.isValid());
        // Comes before the error check, because an aborted reply also carries
        // OperationCanceledError and would be reported as a time-out. A 404 is not broken: its
        // error is 203 and it has a status, so status and body are passed on. A connection closed
        // midway is error 2 and broken, even after a 200.
        if (refusal->has_value()) {
          result.transportError = **refusal;
        } else if (broken) {
          // Nothing else here aborts a request except the transfer time-out.
          result.transportError = error == QNetworkReply::OperationCanceledError
                                      ? std::string("The request timed out.")
                                      : reply->errorString().toStdString();
        } else {
          if (status.isValid()) result.status = status.toInt();
          result.body = reply->readAll().toStdString();
        }
        // The reply is still emitting this signal, so it must be deleted later from the event
        // loop, not here.
        reply->deleteLater();
        done(std::move(result));
      });
}

}  // namespace orvik
