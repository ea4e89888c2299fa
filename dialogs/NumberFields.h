// The number fields of the dialogs: a text control read as an int or a
// double within its range. The toolkit's validators check neither ranges
// nor every kind of text, so the dialogs check each field themselves: a
// refused entry is said in a message, the field shows its old value again
// and gets the focus, and the value stays as it was.
#pragma once

#include <string>

#include <wx/window.h>

#include "presentation/DocumentDialogs.h"

// The field with the range's id below parent.
bool ReadNumberField(wxWindow* parent, const FieldRange& range, int& value);
bool ReadNumberField(wxWindow* parent, const FieldRange& range, double& value);
// Shows the value without a change event.
void ShowNumberField(wxWindow* parent, int id, double value, bool isInt);
