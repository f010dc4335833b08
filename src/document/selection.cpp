/*
 * Passes page and button choices between panels as signals; the setters stay silent when nothing
 * changes, so panels that answer each other cannot loop.
 */
#include "selection.h"

namespace bq {

Selection::Selection(Model &model, QObject *parent) : QObject(parent), model(model) {}

void Selection::setPage(int p)
{
    if (p == m_page)
        return;
    m_page = p;
    emit pageChanged(p);
}

void Selection::select(int k)
{
    // Holds only during the emit, so it reaches slots that are connected directly, not queued
    // ones.
    model.blocksavecurrentsettings = true;
    emit pressed(k);
    model.blocksavecurrentsettings = false;
}

void Selection::setButton(int k)
{
    if (k == model.knop)
        return;
    model.knop = k;
    emit buttonChanged(k);
}

} // namespace bq
