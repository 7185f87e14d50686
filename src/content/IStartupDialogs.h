#pragma once
// The two start-up dialogs as the unpack and update steps use them. The dialogs themselves are
// components of the start scene; this interface lets the content steps open them without knowing
// the scene. Each call activates the dialog with its text; `onConfirm` runs after the dialog closed
// itself, `onCancel` (quitting the application, as the dialogs do) when the user declines.
#include <functional>
#include <string>

namespace Brimwork {

class IStartupDialogs {
public:
    enum class Buttons { One, Two };

    virtual ~IStartupDialogs() = default;

    // DownloadConfirm: the download size, or the forced-update notice.
    virtual void ShowDownloadConfirm(const std::string& text, std::function<void()> onConfirm,
                                     std::function<void()> onCancel) = 0;
    // UnpackageConfirm: unpack errors and failed downloads, with one button or two.
    virtual void ShowUnpackageConfirm(const std::string& text, Buttons buttons,
                                      std::function<void()> onConfirm, std::function<void()> onCancel) = 0;
};

} // namespace Brimwork
