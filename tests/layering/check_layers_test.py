#!/usr/bin/env python3
"""The layering check on small trees: a sound tree passes, and each kind of
slip is reported at its file and line, so the check cannot go blind unseen."""
import pathlib
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # nothing of the run is left in the source tree
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import check_layers  # noqa: E402

FLOORS = (
    ('platform', ('inkpane', 'platform/base', 'platform/audio', 'platform/media')),
    ('engine', ('engine/low', 'engine/high')),
    ('app', ('app/ui', 'app/players')),
)
FFMPEG_MODULES = frozenset({'platform/media'})

# Each module links what it uses; the engine's "low" module keeps part of its
# code in a subfolder, and its tests keep a second program in one.
SOUND_TREE = {
    'CMakeLists.txt': 'add_executable(program app/main.cpp)\ntarget_link_libraries(program PRIVATE vd_app_players)\n',
    'app/main.cpp': '#include "app/players/Player.h"\n',
    'platform/base/CMakeLists.txt': 'vd_module(platform_base DEPS Qt6::Core)\n',
    'platform/base/Base.h': '#pragma once\n',
    'platform/audio/CMakeLists.txt': 'vd_module(platform_audio DEPS vd_platform_base)\n',
    'platform/audio/Sound.h': '#include "platform/base/Base.h"\n#include <pulse/simple.h>\n',
    'platform/media/CMakeLists.txt': 'vd_module(platform_media DEPS vd_platform_base)\n',
    'platform/media/Media.cpp': '#include "platform/base/Base.h"\n#include <libavcodec/avcodec.h>\n',
    'engine/low/CMakeLists.txt': 'vd_module(engine_low SUBDIRS parts DEPS vd_platform_media)\n',
    'engine/low/Low.h': '#include "platform/media/Media.h"\n',
    'engine/low/parts/Part.cpp': '#include "engine/low/Low.h"\n#include "platform/base/Base.h"\n',
    'engine/high/CMakeLists.txt': 'vd_module(engine_high\n  DEPS vd_engine_low)\n',
    'engine/high/High.h': '#include "engine/low/Low.h"\n',
    'engine/high/High.cpp': '#include "engine/high/High.h"\n#include "../low/Low.h"\n',
    'app/ui/CMakeLists.txt': 'vd_module(app_ui DEPS vd_engine_high)\n',
    'app/ui/Button.h': '#include "engine/high/High.h"\nnamespace app {\n}\n',
    'app/players/CMakeLists.txt': 'vd_module(app_players DEPS vd_app_ui)\n',
    'app/players/Player.h': '#include "app/ui/Button.h"\nnamespace app {\n}\n',
    'inkpane/CMakeLists.txt': 'add_library(Inkpane SHARED render/Draw.cpp)\ntarget_link_libraries(Inkpane PUBLIC Qt6::Gui)\n',
    'inkpane/render/Draw.cpp': '#include "render/texture/Texture.h"\n',
    'tests/engine/low/CMakeLists.txt': 'vd_test(engine_low DEPS vd_engine_low)\n',
    'tests/engine/low/LowTest.cpp': '#include "engine/low/Low.h"\n#include "support/Fixture.h"\n#include <X11/Xlib.h>\n',
    'tests/engine/low/leaks/CMakeLists.txt':
        'add_executable(leaks Leak.cpp)\ntarget_link_libraries(leaks PRIVATE vd_engine_low GTest::gtest)\n',
    'tests/engine/low/leaks/Leak.cpp': '#include "engine/low/Low.h"\n',
    'tests/support/CMakeLists.txt': 'add_library(support Fixture.cpp)\ntarget_link_libraries(support PUBLIC vd_platform_base)\n',
    'tests/support/Fixture.cpp': '#include "platform/base/Base.h"\n',
    'tests/support/Pictures.h': '#include "engine/high/High.h"\n',
}


def problems_of(changes, floors=FLOORS):
    """The check's report on the sound tree with `changes` made (None removes a file)."""
    with tempfile.TemporaryDirectory() as root:
        files = dict(SOUND_TREE)
        files.update(changes)
        for name, text in files.items():
            if text is not None:
                path = pathlib.Path(root, name)
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(text)
        return check_layers.Checker(root, floors, FFMPEG_MODULES).run()


class LayeringCheck(unittest.TestCase):
    def test_sound_tree_passes(self):
        self.assertEqual(problems_of({}), [])

    def test_each_slip_is_reported_where_it_is(self):
        cases = [
            ('a file in a subfolder includes an upper module',
             {'engine/low/parts/Part.cpp': '#include "engine/low/Low.h"\n#include "engine/high/High.h"\n'},
             ['engine/low/parts/Part.cpp:2: engine/low includes engine/high/High.h, but engine/high is not below engine/low']),
            ('a platform module links and includes the application',
             {'platform/media/CMakeLists.txt': 'vd_module(platform_media DEPS vd_platform_base\n  vd_app_ui)\n',
              'platform/media/Media.cpp': '#include "app/ui/Button.h"\n'},
             ['platform/media/CMakeLists.txt:2: platform/media links app/ui, which is not below it',
              'platform/media/Media.cpp:1: platform/media includes app/ui/Button.h, but app/ui is not below platform/media']),
            ('a module includes one beside it, linking it',
             {'app/ui/CMakeLists.txt': 'vd_module(app_ui DEPS vd_engine_high vd_app_players)\n',
              'app/ui/Button.h': '#include "app/players/Player.h"\nnamespace app {\n}\n'},
             ['app/ui/Button.h:1: app/ui includes app/players/Player.h, but app/players is not below app/ui',
              'app/ui/CMakeLists.txt:1: app/ui links app/players, which is not below it']),
            ('a path relative to the file reaches up',
             {'engine/low/parts/Part.cpp': '#include "../../high/High.h"\n'},
             ['engine/low/parts/Part.cpp:1: engine/low includes ../../high/High.h, but engine/high is not below engine/low']),
            ('a lower module that is not linked',
             {'engine/high/High.h': '#include "platform/audio/Sound.h"\n'},
             ['engine/high/High.h:1: engine/high includes platform/audio/Sound.h, but does not link platform/audio']),
            ('a module on no floor',
             {'engine/stray/CMakeLists.txt': 'vd_module(engine_stray DEPS vd_engine_low)\n'},
             ['engine/stray/CMakeLists.txt:1: engine/stray stands on no floor of the layering order']),
            ('the drawing framework links and includes the program',
             {'inkpane/CMakeLists.txt': 'add_library(Inkpane SHARED x.cpp)\ntarget_link_libraries(Inkpane vd_platform_base)\n',
              'inkpane/render/Draw.cpp': '#include "platform/base/Base.h"\n'},
             ['inkpane/CMakeLists.txt:2: the drawing framework links vd_platform_base',
              'inkpane/render/Draw.cpp:1: the drawing framework includes platform/base/Base.h']),
            ('system headers outside their layers',
             {'engine/low/parts/Part.cpp': '#include <xcb/xcb.h>\n#include <libswscale/swscale.h>\n'},
             ['engine/low/parts/Part.cpp:1: <xcb/xcb.h> belongs behind platform/',
              'engine/low/parts/Part.cpp:2: <libswscale/swscale.h> belongs behind platform/media']),
            ('an application header outside namespace app',
             {'app/ui/Button.h': '#include "engine/high/High.h"\nclass Button;\n'},
             ['app/ui/Button.h:1: application header outside namespace app']),
            ('tests, also in a subfolder, include more than they link',
             {'tests/engine/low/LowTest.cpp': '#include "engine/high/High.h"\n',
              'tests/engine/low/leaks/Leak.cpp': '#include "app/ui/Button.h"\n',
              'tests/support/Fixture.cpp': '#include "engine/low/Low.h"\n'},
             ['tests/engine/low/LowTest.cpp:1: engine/low includes engine/high/High.h, but does not link engine/high',
              'tests/engine/low/leaks/Leak.cpp:1: engine/low includes app/ui/Button.h, but does not link app/ui',
              'tests/support/Fixture.cpp:1: tests/support includes engine/low/Low.h, but does not link engine/low']),
            ('a source outside every folder with a CMakeLists.txt',
             {'CMakeLists.txt': None, 'app/main.cpp': '#include "app/players/Player.h"\n'},
             ['app/main.cpp:1: belongs to no folder with a CMakeLists.txt']),
        ]
        for name, changes, expected in cases:
            with self.subTest(name):
                self.assertEqual(sorted(problems_of(changes)), sorted(expected))

    def test_order_must_name_declared_modules(self):
        floors = FLOORS + (('tools', ('app/gone',)),)
        self.assertEqual(problems_of({}, floors),
                         ['app/gone/CMakeLists.txt:1: app/gone stands on a floor, but no such module is declared'])


if __name__ == '__main__':
    unittest.main()
