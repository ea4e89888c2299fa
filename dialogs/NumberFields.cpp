/*
 * Reads and shows numbers in text controls found by their id; both overloads share one template,
 * so int and double fields are refused and restored in the same way.
 */
#include "dialogs/NumberFields.h"

#include <wx/textctrl.h>

#include "platform/Messages.h"

namespace {

template <class T> bool Read(wxWindow* parent, const FieldRange& range, T& value) {
    auto* text = dynamic_cast<wxTextCtrl*>(parent->FindWindow(range.id));
    // A missing control counts as success and leaves the value alone.
    if (!text) return true;
    std::string message;
    if (ReadField(text->GetValue().utf8_string(), range, value, message)) return true;
    ShowMessage(message);
    // The value still holds the old number here, and ChangeValue puts it back without a text
    // event.
    text->ChangeValue(wxString::FromUTF8(FieldText(value, range.isInt)));
    text->SetFocus();
    text->SelectAll();
    return false;
}

} // namespace

bool ReadNumberField(wxWindow* parent, const FieldRange& range, int& value) {
    return Read(parent, range, value);
}

bool ReadNumberField(wxWindow* parent, const FieldRange& range, double& value) {
    return Read(parent, range, value);
}

void ShowNumberField(wxWindow* parent, int id, double value, bool isInt) {
    if (auto* text = dynamic_cast<wxTextCtrl*>(parent->FindWindow(id)))
        text->ChangeValue(wxString::FromUTF8(FieldText(value, isInt)));
}
