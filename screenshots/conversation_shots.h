#pragma once

// The conversation window on the demo office's payroll conversation, after
// Ana and Daniel wrote in it (a reply with its quote, emojis, attachments
// and a file link), in two colour patterns; the message dialog answering a
// message, the attachment dialog with two files and the emoji chooser.

#include <QString>

namespace kovra::screenshots {

class DemoOffice;

bool SaveConversationScreenshots(const QString& dir, DemoOffice& office);

}  // namespace kovra::screenshots
