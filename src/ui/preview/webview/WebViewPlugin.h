// The module's entry point: QPluginLoader finds this class by its metadata.
#pragma once

#include "ui/preview/WebViewInterface.h"

#include <QObject>

namespace quorvel::ui {

class WebViewPlugin : public QObject, public WebViewFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QuorvelWebViewFactory_iid)
    Q_INTERFACES(quorvel::ui::WebViewFactory)

public:
    QWidget* createView(QWidget* parent) override;
};

} // namespace quorvel::ui
