// The maker's tool library: one class whose routines come from one header per family.
// The program keeps one shared instance (Shared()); the class holds the library's only state,
// the stopwatch start and the delay's cancel flag.
#pragma once

#include "toollib/byte_strings.h"
#include "toollib/code_conv.h"
#include "toollib/common_dialogs.h"
#include "toollib/date_check.h"
#include "toollib/date_text.h"
#include "toollib/file_names.h"
#include "toollib/file_ops.h"
#include "toollib/fixed_numbers.h"
#include "toollib/form_helpers.h"
#include "toollib/kespar_cmd_export.h"
#include "toollib/key_input.h"
#include "toollib/number_format.h"
#include "toollib/path_files.h"
#include "toollib/progress_panel.h"
#include "toollib/search_replace.h"
#include "toollib/system_utils.h"
#include "toollib/text_3d.h"
#include "toollib/timing.h"
#include "toollib/window_utils.h"

namespace toollib {

class KESPAR_CMD_EXPORT KesparCmd : public PathFileRoutines,
                                    public DateTextRoutines,
                                    public Text3DRoutines,
                                    public FormHelperRoutines,
                                    public ByteStringRoutines,
                                    public FixedNumberRoutines,
                                    public SearchReplaceRoutines,
                                    public NumberFormatRoutines,
                                    public CodeConvRoutines,
                                    public KeyInputRoutines,
                                    public DateCheckRoutines,
                                    public TimingRoutines,
                                    public FileNameRoutines,
                                    public SystemRoutines,
                                    public FileOpRoutines,
                                    public CommonDialogRoutines,
                                    public ProgressPanelRoutines,
                                    public WindowRoutines {
public:
    KesparCmd() = default;
    KesparCmd(const KesparCmd&) = delete;
    KesparCmd& operator=(const KesparCmd&) = delete;
};

// The program's single instance, created on first use.
KESPAR_CMD_EXPORT KesparCmd& Shared();

// The whole library behind a family's member, for routines that call other families.
template <class Family> KesparCmd& SelfOf(Family* family) {
    return static_cast<KesparCmd&>(*family);
}

} // namespace toollib
