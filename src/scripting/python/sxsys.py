"""The interpreter's output, routed to the program.

sys.stdout and sys.stderr become text streams whose writes hand each piece,
as it comes, to sxsysc.SX_StdOutMessage and sxsysc.SX_StdErrMessage; the
program joins the pieces into lines. The writes are those functions
themselves rather than Python methods, so the trace (which may be stopping
the script) never runs inside them and nothing printed is lost.

The trace that lets the program stop a script is installed by the program
itself when it imports this module; a stopped script ends with Stop, which
derives from BaseException so that `except Exception:` does not swallow it.
"""

import io
import sys

import sxsysc

Stop = sxsysc.Stop


class _ProgramStream(io.TextIOBase):
    """A text stream that writes to the program (str only)."""

    encoding = "utf-8"
    errors = "strict"

    def writable(self):
        return True


class _ProgramOutput(_ProgramStream):
    name = "<stdout>"
    write = staticmethod(sxsysc.SX_StdOutMessage)


class _ProgramErrors(_ProgramStream):
    name = "<stderr>"
    write = staticmethod(sxsysc.SX_StdErrMessage)


sys.stdout = _ProgramOutput()
sys.stderr = _ProgramErrors()
