#include "headerfooter/BatchApply.h"

#include <exception>
#include <string>
#include <vector>

namespace folioset::headerfooter {

namespace {

void applyHeader(WordOperations& operations, const std::string& path,
                 const HeaderFooterSide& side) {
    switch (side.action) {
    case HeaderFooterAction::Append:
        operations.AppendToHeader(path, side.text);
        break;
    case HeaderFooterAction::Replace:
        operations.ReplaceHeader(path, side.text);
        break;
    case HeaderFooterAction::UseFromFile:
        operations.CopyHeaderFromFile(side.sourcePath);
        operations.PasteHeader(path);
        break;
    case HeaderFooterAction::None:
        break;
    }
}

void applyFooter(WordOperations& operations, const std::string& path,
                 const HeaderFooterSide& side) {
    switch (side.action) {
    case HeaderFooterAction::Append:
        operations.AppendToFooter(path, side.text);
        break;
    case HeaderFooterAction::Replace:
        operations.ReplaceFooter(path, side.text);
        break;
    case HeaderFooterAction::UseFromFile:
        operations.CopyFooterFromFile(side.sourcePath);
        operations.PasteFooter(path);
        break;
    case HeaderFooterAction::None:
        break;
    }
}

// Whatever way the run ends, the window must not be left busy.
class IdleOnExit {
  public:
    explicit IdleOnExit(ApplyView& view) : view_(view) {}
    IdleOnExit(const IdleOnExit&) = delete;
    IdleOnExit& operator=(const IdleOnExit&) = delete;
    ~IdleOnExit() {
        view_.setMousePointer(kPointerDefault);
        view_.setProgressValue(0.0F);
    }

  private:
    ApplyView& view_;
};

} // namespace

float progressValue(int position, int count) {
    const double value =
        (static_cast<double>(position) + 1.0) / (static_cast<double>(count) + 1.0) * 100.0;
    return static_cast<float>(value);
}

std::string describeFailure(const std::string& documentPath, const Error& error) {
    if (error.path() == documentPath) {
        return error.what();
    }
    return documentPath + ": " + error.what();
}

ApplyResult BatchApply(WordOperations& operations, const DocumentList& documents,
                       const OptionsSource& options, ApplyView& view, ApplyRunOptions runOptions) {
    ApplyResult result;
    view.setMousePointer(kPointerHourglass);
    IdleOnExit idleOnExit(view);

    std::vector<std::string> paths;
    for (int position = 1; position <= documents.count(); ++position) {
        paths.push_back(documents.itemText(position));
    }
    if (operations.CheckWordOpen(paths)) {
        result.outcome = ApplyOutcome::Declined;
        return result;
    }
    const int count = documents.count();
    if (count < 1) {
        view.showMessage(kNoFilesMessage);
        result.outcome = ApplyOutcome::NoFiles;
        return result;
    }

    result.documents = count;
    for (int position = 1; position <= count; ++position) {
        view.setProgressValue(progressValue(position, count));
        view.setMousePointer(kPointerHourglass);
        const std::string path = documents.itemText(position);
        view.setMousePointer(kPointerHourglass);
        view.documentStarting(position, count, path);
        bool failed = false;
        try {
            applyHeader(operations, path, options.header());
            applyFooter(operations, path, options.footer());
        } catch (const Error& error) {
            failed = true;
            view.reportFailure(path, error);
        } catch (const std::exception& error) {
            // Not a fault the engine foresaw, but still this document's failure to report.
            failed = true;
            view.reportFailure(path, Error(path, error.what()));
        }
        if (!failed) {
            ++result.succeeded;
        } else {
            ++result.failed;
            if (!runOptions.keepGoing) {
                result.outcome = ApplyOutcome::Stopped;
                return result;
            }
        }
        view.setMousePointer(kPointerHourglass);
    }

    result.outcome = ApplyOutcome::Finished;
    if (result.failed == 0) {
        view.showMessage(kDoneMessage);
    }
    return result;
}

} // namespace folioset::headerfooter
