#pragma once

#include <QString>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

// Lets a preview's page load only the files of one folder (and of the folders below it); every other
// request (the network, other local folders, any other scheme) is blocked before it starts, and
// reported through `refused`.
class PreviewRequestFilter : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    explicit PreviewRequestFilter(QObject* parent = nullptr);

    // The folder whose files may load; empty lets nothing load.
    void setAllowedFolder(const QString& folder);
    QString allowedFolder() const { return m_folder; }

    // Whether `url` names a file inside `folder`, after links and "." or ".." are resolved. A file
    // that does not exist counts by its cleaned path.
    static bool allows(const QUrl& url, const QString& folder);

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

signals:
    void refused(const QUrl& url);

private:
    QString m_folder;
};
