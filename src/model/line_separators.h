// Which line separator a text uses, and the text with that separator
// replaced by another: how feature text moves between the line ends of a
// file and those of an edit control.
#pragma once
