#pragma once

// HTTP requests for the online parts without linking QtNetwork: the network module is loaded on the
// first request, from exactly its file in the running program's own folder. When it cannot be
// loaded (missing, broken, of another interface version) or is refused (a link, or a file or
// folder that is not the user's or root's, or that group or others may write), every request fails
// as a connection that could not be made, with error() ModuleMissing, and sends nothing.

#include "core/online/netmodule.h"

#include <QObject>

#include <memory>

namespace dw {

using HttpError = net::Error;

class HttpReply final : public QObject, private net::ReplyEvents
{
    Q_OBJECT
public:
    ~HttpReply() override;

    // Ends the request at once; finished() is emitted before abort returns (if it was not already).
    void abort();
    QByteArray read(qint64 maxBytes);
    QByteArray readAll();
    qint64 bytesAvailable() const;
    // The answer's HTTP status; none when no answer came.
    std::optional<int> httpStatus() const;
    // -1 when the answer names no length.
    qint64 contentLength() const;
    HttpError error() const;
    QString errorString() const;
    net::CertificateTrouble certificateTrouble() const;

Q_SIGNALS:
    void socketStartedConnecting();
    void uploadProgress(qint64 sent, qint64 total);
    void requestSent();
    void metaDataChanged();
    void readyRead();
    void downloadProgress(qint64 received, qint64 total);
    // Exactly once per request, always after get() or post() returned.
    void finished();

private:
    friend class HttpTransport;
    explicit HttpReply(QObject *parent);

    void onConnecting() override { Q_EMIT socketStartedConnecting(); }
    void onUploadProgress(qint64 sent, qint64 total) override { Q_EMIT uploadProgress(sent, total); }
    void onRequestSent() override { Q_EMIT requestSent(); }
    void onMetaDataChanged() override { Q_EMIT metaDataChanged(); }
    void onReadyRead() override { Q_EMIT readyRead(); }
    void onDownloadProgress(qint64 received, qint64 total) override { Q_EMIT downloadProgress(received, total); }
    void onFinished() override;

    std::unique_ptr<net::Reply> m_reply; // none when the module is missing
    QString m_moduleError;
    bool m_finished = false;
};

// One per user of the network, as a QNetworkAccessManager would be; its replies are its children.
class HttpTransport final : public QObject
{
    Q_OBJECT
public:
    explicit HttpTransport(QObject *parent = nullptr);
    ~HttpTransport() override;

    HttpReply *get(const net::Request &request);
    HttpReply *post(const net::Request &request, const QByteArray &body);

    // The module's file: libdayweave_net.so in the folder of the running program, or in lib/dayweave/
    // of an installed tree (core/text/programlayout.h).
    static QString defaultModulePath();
    // Tests load another file; an empty path goes back to the default. Takes effect for transports
    // that have not sent yet. A module once loaded stays loaded.
    static void setModulePath(const QString &path);

private:
    HttpReply *send(const net::Request &request);

    std::unique_ptr<net::Transport> m_transport;
    bool m_tried = false;
    QString m_moduleError;
};

} // namespace dw
