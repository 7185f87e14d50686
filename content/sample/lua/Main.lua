-- Entry of the sample content: the host runs this file and calls Main() once the content is ready.
function Main()
    print("Main.lua: Main()")
end
