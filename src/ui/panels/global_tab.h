#pragma once
// The Global tab: the controller's global options, bound to the settings record.
#include <QObject>
#include <vector>

class QFrame;

namespace bq {

class BoundCheck;
class Document;
struct Platform;
class BoundNumber;
class BoundRadio;
class NumberField;

class GlobalTab : public QObject {
    Q_OBJECT
public:
    GlobalTab(Document &document, const Platform &platform, QFrame *frame_tab_global);

    // What a decode put into the model.
    void showModel();

private:
    void buildGroups(QFrame *frame_tab_global);
    void buildLabels();
    void buildChecks();
    void buildRadios();
    void buildNumberFields();
    void recordEdits();

    Document &document;
    const Platform &platform;
    std::vector<QFrame *> groups;
    std::vector<BoundCheck *> checks;
    std::vector<BoundRadio *> radios;
    std::vector<BoundNumber *> numbers;
};

} // namespace bq
