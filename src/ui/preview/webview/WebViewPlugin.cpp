#include "ui/preview/webview/WebViewPlugin.h"

#include "ui/preview/webview/PreviewWebView.h"

#include <QOpenGLContext>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

namespace quorvel::ui {

namespace {

// The engine renders through an OpenGL context shared with the application's. A program that links the engine
// sets that up before QApplication exists; loaded later, as here, the engine finds none and crashes on its
// first page. Unless the program did set it up, Qt's own late set-up creates the shared context now instead (it
// warns that the call comes late), so the program pays for OpenGL only once the preview is first shown.
void shareOpenGLContexts() {
    static const bool done = [] {
        if (!QOpenGLContext::globalShareContext())
            QtWebEngineQuick::initialize();
        return true;
    }();
    Q_UNUSED(done);
}

} // namespace

QWidget* WebViewPlugin::createView(QWidget* parent) {
    shareOpenGLContexts();
    return new PreviewWebView(parent);
}

} // namespace quorvel::ui
