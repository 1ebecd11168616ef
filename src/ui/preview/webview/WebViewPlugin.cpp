#include "ui/preview/webview/WebViewPlugin.h"

#include "ui/preview/webview/PreviewWebView.h"

namespace quorvel::ui {

QWidget* WebViewPlugin::createView(QWidget* parent)
{
    return new PreviewWebView(parent);
}

} // namespace quorvel::ui
