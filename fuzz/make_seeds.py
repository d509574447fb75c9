#!/usr/bin/env python3
"""Writes the fuzz seeds too large to keep in the repository into a folder per target: files nested far
beyond the readers' bound, saves and maps of thousands of objects and one past the object bound, and the
reference files with numbers beyond the float range and rotations of zero length.
Usage: fuzz/make_seeds.py <repo fuzz/corpus> <output folder>"""
import os
import re
import sys

corpus, out = sys.argv[1], sys.argv[2]


def write(target, name, text):
    os.makedirs(os.path.join(out, target), exist_ok=True)
    with open(os.path.join(out, target, name), "w") as f:
        f.write(text)


def deep(levels):
    return "<a>" * levels + "</a>" * levels


def read(path):
    with open(os.path.join(corpus, path)) as f:
        return f.read()


def huge_numbers(text):
    text = re.sub(r'<position x="[^"]*"', '<position x="1e39"', text)
    text = re.sub(r'<linearVelocity x="[^"]*"', '<linearVelocity x="-1e39"', text)
    text = re.sub(r'<health attr1="[^"]*"', '<health attr1="1e39"', text)
    return re.sub(r'<orientation w="[^"]*"', '<orientation w="0"', text)


save = read("save/save_reference.sav1")
skirmish = read("map/map_skirmish.xml")
debris = ('<debris><name attr1="d{0}"/><position x="{0}" y="0" z="0"/><orientation w="1" x="0" y="0" z="0"/>'
          '<health attr1="60"/><linearVelocity x="1" y="0" z="0"/><debrisID attr1="debrisA"/></debris>\n')
mapDebris = ('<debris_Object><objectID attr1="debrisA"/><name attr1="d{0}"/>'
             '<position x="{0}" y="0" z="0"/></debris_Object>\n')
for target, reference, piece in (("save", save, debris), ("map", skirmish, mapDebris)):
    write(target, "deep_200000", deep(200000))
    write(target, "deep_in_object", reference + "<debris>" + deep(5000) + "</debris>")
    write(target, "huge_numbers", huge_numbers(reference))
    write(target, "many_objects", reference + "".join(piece.format(i) for i in range(3000)))
    write(target, "past_object_bound", "<v/>" * 20001)

# Missions and cutscenes: the first byte chooses the reader ("0" a missions file, "1" a cutscene).
mission = ('<mission><missionNumber attr1="{0}"/><bForceActive attr1="{1}"/><listName attr1="m{0}"/>'
           '<objective><objectiveType attr1="time"/><timer attr1="0"/></objective>'
           '<nextMissionNumber attr1="{2}"/><nextMissionNumber attr1="{0}"/></mission>\n')
shot = ('<sceneFragment><duration attr1="0"/><headingText attr1="h{0}"/><bodyText attr1="b{0}"/>'
        '<screenEffect attr1="{1}"/></sceneFragment>\n')
for kind in ("0", "1"):
    write("mission", "deep_200000_" + kind, kind + deep(200000))
    write("mission", "past_object_bound_" + kind, kind + "<v/>" * 20001)
write("mission", "many_missions", "0" + "".join(mission.format(i, i % 2, (i * 7) % 3000) for i in range(3000)))
write("mission", "many_shots", "1" + "".join(shot.format(i, ("fade_in", "", "none")[i % 3]) for i in range(2000)))
write("mission", "huge_numbers", "1" + huge_numbers(read("mission/cutscene_small.xml")[1:]).replace(
    'attr1="0"', 'attr1="1e39"'))
