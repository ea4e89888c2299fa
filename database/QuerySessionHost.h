// What the query session needs of the document that holds it: the
// document's progress bar and status text, which its views show. The
// document implements it; a test fakes it.
#pragma once

#include <string>

class IQuerySessionHost {
public:
    virtual ~IQuerySessionHost() = default;
    // Whether the document's views show a progress bar now (whoever made
    // it), a new range for it and one step of it; nothing without views.
    virtual bool IsViewsProgressBarShown() const = 0;
    virtual void SetViewsProgressRange(int range) = 0;
    virtual void StepViewsProgressBar() = 0;
    // One step of the progress bar the document made, when one shows.
    virtual void StepProgressBar() = 0;
    // The status text of the document's views; nothing without views.
    virtual void SetViewsStatusText(const std::string& text) = 0;
};
