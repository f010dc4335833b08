#pragma once
// What the user has in view: the page tab shown and the selected button (the
// one the normal-press panel shows, `knop`). Panels change it and follow its
// signals instead of reaching for each other.
#include "model/model.h"

#include <QObject>

namespace bq {

class Selection : public QObject {
    Q_OBJECT
public:
    explicit Selection(Model &model, QObject *parent = nullptr);

    int page() const { return m_page; }
    // Brings page p into view.
    void setPage(int p);

    int button() const { return model.knop; }
    // The user pressed button k: the panel commits what it shows, then shows k.
    void press(int k) { emit pressed(k); }
    // Selects button k without committing the panel into the button it
    // showed (after a drop, a paste or a load).
    void select(int k);
    // The panel now shows button k.
    void setButton(int k);

signals:
    void pageChanged(int page);
    void pressed(int button);
    void buttonChanged(int button);

private:
    Model &model;
    int m_page = 0;
};

} // namespace bq
