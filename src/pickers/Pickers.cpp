#include "pickers/Pickers.h"

#include "pickers/PopAHull.h"
#include "pickers/PopHull.h"
#include "pickers/frmPopColn.h"
#include "pickers/frmPopParts.h"

namespace orvanel {

namespace {

// Each opening builds a fresh window from its design state, shows it modal
// and destroys it when it closes.
template <class Window>
void showModal(QWidget* parent)
{
    Window window(parent);
    window.exec();
}

} // namespace

void showColonyPicker(QWidget* parent)
{
    showModal<frmPopColn>(parent);
}

void showPartPicker(QWidget* parent)
{
    showModal<frmPopParts>(parent);
}

void showHullStorage(QWidget* parent)
{
    showModal<PopHull>(parent);
}

void showHullNamePicker(QWidget* parent, int current)
{
    PopAHull window(parent, current);
    window.exec();
}

} // namespace orvanel
