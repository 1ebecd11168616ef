// The module's entry point: QPluginLoader finds this class by its metadata.
#include "ui/preview/webview/PreviewWebView.h"

#include <QObject>

namespace quorvel::ui {

class WebViewPlugin : public QObject, public WebViewFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QuorvelWebViewFactory_iid)
    Q_INTERFACES(quorvel::ui::WebViewFactory)

public:
    QWidget* createView(QWidget* parent) override { return new PreviewWebView(parent); }
};

} // namespace quorvel::ui

#include "WebViewPlugin.moc"
