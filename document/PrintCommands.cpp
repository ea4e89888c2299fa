// The print commands of a sketch window: the views print the sketch, the
// database and set up the printer.
#include "document/PendrixDoc.h"

void CPendrixDoc::OnFilePrint() {
    if (IDocumentViews* v = GetActiveView()) v->PrintSketchPage(SketchPrintMode::WithDialog);
}

void CPendrixDoc::OnFilePrintPreview() {
    if (IDocumentViews* v = GetActiveView()) v->PrintSketchPage(SketchPrintMode::Preview);
}

void CPendrixDoc::OnPrintDatabase() {
    if (IDocumentViews* v = GetActiveView()) v->PrintDatabase();
}

void CPendrixDoc::OnFilePrintSetup() {
    if (IDocumentViews* v = GetActiveView()) v->PrintSetup();
}
