"""Prints the test classes of the end-to-end suite, one "module.Class" a line.

CMake runs this when it configures, so that each class becomes a CTest test of its own; a new
class needs no list kept by hand. Only classes with test methods of their own count, so the
shared base classes are left out.
"""

import importlib
import inspect
import sys
import unittest
from pathlib import Path

here = Path(__file__).resolve().parent
sys.path.insert(0, str(here))
sys.dont_write_bytecode = True

for module_path in sorted(here.glob("test_*.py")):
    module = importlib.import_module(module_path.stem)
    for name, cls in inspect.getmembers(module, inspect.isclass):
        if cls.__module__ != module.__name__ or not issubclass(cls, unittest.TestCase):
            continue
        if any(attribute.startswith("test") and callable(getattr(cls, attribute))
               for attribute in vars(cls)):
            print(f"{module.__name__}.{name}")
