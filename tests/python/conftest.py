# SPDX-License-Identifier: MIT
import os
import pathlib

import pytest


@pytest.fixture(scope="session")
def examples():
    return pathlib.Path(os.environ["OWPG_SOURCE_DIR"]) / "examples"


@pytest.fixture(scope="session")
def v2_example(examples):
    return examples / "shapes-v2.wpg"
